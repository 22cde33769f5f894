/*
 * Keeps a table of 32 names indexed by layer number; the constructor fills in the engine's names
 * through add, which asks find whether another layer already holds the name.
 */
#include "platform/core/layers.h"

namespace fp {

LayerNames::LayerNames() {
  add("Default", layers::Default);
  add("TransparentFX", layers::TransparentFX);
  add("Ignore Raycast", layers::IgnoreRaycast);
  add("Water", layers::Water);
  add("UI", layers::UI);
}

bool LayerNames::add(std::string name, int layer) {
  if (layer < 0 || layer >= static_cast<int>(names_.size()) || name.empty()) return false;
  // Giving a layer its own name again succeeds; "Water" for layer 7 is refused, because find
  // answers 4.
  if (auto other = find(name); other && *other != layer) return false;
  names_[static_cast<size_t>(layer)] = std::move(name);
  return true;
}

std::optional<int> LayerNames::find(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

std::string_view LayerNames::name(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(names_.size())) return {};
  return names_[static_cast<size_t>(layer)];
}

}  // namespace fp
