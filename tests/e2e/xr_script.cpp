/*
 * Writes timed input-script lines that place the simulated hands, and finds hand colliders and
 * menu dots in a scene dump. The lookups scan the dump's flat "nodes" array by path prefix; the
 * left and right versions share one helper and differ only in the prefix passed. Results point
 * into the caller's dump, so the dump must outlive them, and nullptr means no match.
 */
#include "tests/e2e/xr_script.h"

#include <sstream>
#include <vector>

namespace fp::e2e {

namespace {
// The trailing slash limits the match to nodes below the menu, leaving out the menu's own node.
const char* const kLeftMenu = "XR Origin/LeftHand Controller/Left Hand Menu/";
const char* const kLeftDots = "Hand Menu Dots/Left/";
const char* const kRightMenu = "XR Origin/RightHand Controller/Right Hand Menu/";
const char* const kRightDots = "Hand Menu Dots/Right/";

const nlohmann::json* handCollider(const nlohmann::json& dump, const char* menu) {
  for (const auto& n : dump["nodes"])
    if (startsWith(n["path"], menu) && n["tag"] == "GameController") return &n;
  return nullptr;
}

// Declared ahead because the wrappers below call it; the body stands in the reopened unnamed
// namespace, which is the same one.
const nlohmann::json* menuDotLabelled(const nlohmann::json& dump, const char* dots, std::initializer_list<const char*> labels);
}  // namespace

std::string at(double t, const std::string& what) {
  std::ostringstream s;
  s << "at " << t << " " << what << "\n";
  return s.str();
}

std::string handAt(double t, const char* hand, glm::vec3 p) {
  std::ostringstream s;
  s << "xr " << hand << " POS(" << p.x << "," << p.y << "," << p.z << ") ROT(0,0,0)";
  return at(t, s.str());
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool hasComponent(const nlohmann::json& node, const std::string& type) {
  for (const auto& c : node["components"])
    if (c == type) return true;
  return false;
}

const nlohmann::json* leftHandCollider(const nlohmann::json& dump) { return handCollider(dump, kLeftMenu); }
const nlohmann::json* rightHandCollider(const nlohmann::json& dump) { return handCollider(dump, kRightMenu); }

const nlohmann::json* leftMenuDotLabelled(const nlohmann::json& dump, std::initializer_list<const char*> labels) {
  return menuDotLabelled(dump, kLeftDots, labels);
}
const nlohmann::json* rightMenuDotLabelled(const nlohmann::json& dump, std::initializer_list<const char*> labels) {
  return menuDotLabelled(dump, kRightDots, labels);
}

namespace {
const nlohmann::json* menuDotLabelled(const nlohmann::json& dump, const char* dots, std::initializer_list<const char*> labels) {
  const auto& nodes = dump["nodes"];
  for (size_t i = 0; i < nodes.size(); ++i) {
    const auto& dot = nodes[i];
    if (!startsWith(dot["path"], dots) || !hasComponent(dot, "MenuDot")) continue;
    const std::string prefix = dot["path"].get<std::string>() + "/";
    std::vector<std::string> nested;
    // A sibling dot with the same path lacks the extra slash, so it fails the prefix test and ends
    // this scan.
    for (size_t j = i + 1; j < nodes.size() && startsWith(nodes[j]["path"], prefix); ++j) {
      const std::string path = nodes[j]["path"];
      bool inNested = false;
      // With a nested dot A/B recorded, its label A/B/Text is passed over here and cannot make the
      // outer dot A match.
      for (const auto& n : nested) inNested = inNested || startsWith(path, n + "/");
      if (inNested) continue;
      if (hasComponent(nodes[j], "MenuDot")) {
        nested.push_back(path);
        continue;
      }
      const auto text = nodes[j].value("/state/Text/text"_json_pointer, std::string());
      for (const char* l : labels)
        if (text == l) return &dot;
    }
  }
  return nullptr;
}

}  // namespace

}  // namespace fp::e2e
