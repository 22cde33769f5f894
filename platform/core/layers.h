// Layers (0..31), layer masks, and the names scene files give layers.
//
// The engine numbers and names its own layers; a program adds the names of its own
// layers to its world's table (Registry::layerNames) before the first scene loads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fp {

namespace layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;  // rays skip it
inline constexpr int Water = 4;
inline constexpr int UI = 5;
}  // namespace layers

// Layer names, one per layer at most; starts with the engine's ("Default",
// "TransparentFX", "Ignore Raycast", "Water", "UI").
class LayerNames {
 public:
  LayerNames();
  // Names `layer` (0..31), replacing its earlier name; false for a layer out of range,
  // an empty name or a name another layer already has.
  bool add(std::string name, int layer);
  // Layer number for a name, if some layer has it.
  std::optional<int> find(std::string_view name) const;
  // Name of a layer, or "" for an unnamed one.
  std::string_view name(int layer) const;

 private:
  std::array<std::string, 32> names_;
};

// A 32-bit set of layers.
struct LayerMask {
  uint32_t bits = 0;

  static constexpr LayerMask everything() { return {0xffffffffu}; }
  static constexpr LayerMask of(int layer) { return {layer >= 0 && layer < 32 ? (1u << layer) : 0u}; }
  constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits & (1u << layer)) != 0; }
  constexpr LayerMask operator|(LayerMask o) const { return {bits | o.bits}; }
  constexpr LayerMask operator&(LayerMask o) const { return {bits & o.bits}; }
  constexpr LayerMask operator~() const { return {~bits}; }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace fp
