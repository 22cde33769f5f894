// What the desktop pointer is over: the hits of one screen point in the UI event
// system's order (the UI element on top first, then the nearest scene collider on the
// camera's ray), and the desktop camera's rule for "over the UI": any hit whose node is on
// a layer named "nn", "HeadMenu" or "VR UI". UI on other layers does not count, so the
// scene's own screen panels can be left out of it. Main thread only.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace fp {

class Camera;
class Node;
class World;

struct PointerHit {
  Node* node = nullptr;
  Vec3 worldPosition{0, 0, 0};
  bool inWorld = false;  // false for elements of screen canvases: they have no place in the scene
};

// The hits at screen point `screen` (pixels, origin bottom left). The scene ray comes from
// `camera`, else from the UI's event camera.
std::vector<PointerHit> pointerHitsAt(World& world, Vec2 screen, const Camera* camera = nullptr);
// Whether any of `hits` is on one of the UI layers.
bool hitsUiLayers(const World& world, const std::vector<PointerHit>& hits);
bool isPointerOverUIElement(World& world, Vec2 screen, const Camera* camera = nullptr);

}  // namespace fp
