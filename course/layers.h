// The course's layers, by number, and the names its scene files give them. The engine's
// own layers (Default, Ignore Raycast, UI, ...) are in platform/core/layers.h.
#pragma once

#include "platform/core/layers.h"

namespace fp {

namespace layers {
inline constexpr int NN = 6;             // "nn": counted as UI by the desktop camera
inline constexpr int HeadMenu = 7;       // counted as UI by the desktop camera
inline constexpr int VRUI = 8;           // "VR UI": counted as UI by the desktop camera
inline constexpr int Objects = 9;        // placed objects
inline constexpr int Fluchtpunkte = 10;  // vanishing-point markers
inline constexpr int Perspective = 11;   // perspective lines
inline constexpr int Palette = 12;       // palette surfaces
inline constexpr int Horizon = 13;       // the horizon circle and its labels
inline constexpr int Pictures = 24;      // pictures that can be sampled and painted
}  // namespace layers

// Gives the course's layers their names ("nn", "HeadMenu", "VR UI", "Objects", ...).
void addCourseLayerNames(LayerNames& names);

}  // namespace fp
