// Layers (0..31) and layer masks, by number and by the names the scenes use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fp {

namespace layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;  // rays skip it (an activated object while its menu is open)
inline constexpr int Water = 4;
inline constexpr int UI = 5;              // the touch camera's UI
inline constexpr int NN = 6;              // "nn": counted as UI by the desktop camera
inline constexpr int HeadMenu = 7;        // counted as UI by the desktop camera
inline constexpr int VRUI = 8;            // "VR UI": counted as UI by the desktop camera
inline constexpr int Objects = 9;         // placed objects
inline constexpr int Fluchtpunkte = 10;   // vanishing-point markers
inline constexpr int Perspective = 11;    // perspective lines
inline constexpr int Palette = 12;        // palette surfaces
inline constexpr int Horizon = 13;        // the horizon circle and its labels
inline constexpr int Pictures = 24;       // pictures that can be sampled and painted
}  // namespace layers

// Layer number for a name ("Default", "UI", "nn", "HeadMenu", "VR UI", "Objects", ...).
std::optional<int> layerFromName(std::string_view name);
// Name of a layer, or "" for an unnamed one.
std::string_view layerName(int layer);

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
