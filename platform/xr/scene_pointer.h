// The desktop pointer in the scene: the UI event system hit-tests the mouse (and touches
// and XR rays) against the UI first; with this hook, a pointer that hits no UI element
// is cast from the event camera through the pointer into the physics world, and the
// collider's node (and its parents) gets pointer enter, exit, down, up and click.
// Interactables turn those into the same hover, select and activate events a hand's ray
// raises (interactable.h), so one set of handlers serves mouse, touch and hands.
//
//   connectScenePointer(world);   // after installUi and adding the Physics service
//   ui.mouseMove(p); ui.mouseButton(PointerButton::Left, true); ...
// Main thread only.
#pragma once

#include "platform/physics/raycast_hit.h"
#include "platform/ui/ui_event_system.h"

namespace fp {

class World;
class Physics;

// The scene ray for the UI event system: the nearest collider on `mask` (by default every
// layer but "Ignore Raycast"), trigger volumes included as the physics default says.
UiEventSystem::SceneRaycast scenePointerRaycast(Physics& physics, LayerMask mask = kDefaultRaycastLayers,
                                                float maxDistance = kUnlimited);
// Connects the world's UI event system to its physics; false when either is missing.
bool connectScenePointer(World& world, LayerMask mask = kDefaultRaycastLayers);

}  // namespace fp
