// Small pieces the headset runs share: lines of an input script that move the simulated
// hands, and lookups in a dump of the left hand's menu.
#pragma once

#include <initializer_list>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace fp::e2e {

// "at T what\n".
std::string at(double t, const std::string& what);
// A script line that puts `hand` ("left" or "right") at room position `p`, unturned.
std::string handAt(double t, const char* hand, glm::vec3 p);

bool startsWith(const std::string& s, const std::string& prefix);
// Whether a dumped node carries a component of `type`.
bool hasComponent(const nlohmann::json& node, const std::string& type);

// The left hand menu's hand collider: the node tagged "GameController" under it.
const nlohmann::json* leftHandCollider(const nlohmann::json& dump);
// The right hand menu's hand collider.
const nlohmann::json* rightHandCollider(const nlohmann::json& dump);
// The dot of the left menu whose own label reads one of `labels` (either language), or
// nullptr. Sibling dots share one path, so a dot's own nodes are those that follow it in
// the dump (which lists the tree depth first) under its path, less those of the dots
// nested in it.
const nlohmann::json* leftMenuDotLabelled(const nlohmann::json& dump, std::initializer_list<const char*> labels);
// The same for the right hand's menu.
const nlohmann::json* rightMenuDotLabelled(const nlohmann::json& dump, std::initializer_list<const char*> labels);

}  // namespace fp::e2e
