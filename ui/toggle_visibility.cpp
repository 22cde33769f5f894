/*
 * Flips the active state of the component's own node and mirrors the result in visible.
 */
#include "ui/toggle_visibility.h"

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace fp {

void ToggleVisibility::onStart() {
  // Replaces whatever value visible was loaded with, so the flag begins in step with the node.
  if (Node* n = node()) visible = n->activeSelf();
}

void ToggleVisibility::Toggle() {
  Node* n = node();
  if (!n) return;
  visible = !n->activeSelf();
  n->setActive(visible);
}

void ToggleVisibility::dumpState(nlohmann::json& out) const { out["visible"] = visible; }

void registerToggleVisibility(Registry& r) {
  r.add<ToggleVisibility>("ToggleVisibility").setting("visible", &ToggleVisibility::visible).op("Toggle", &ToggleVisibility::Toggle);
}

}  // namespace fp
