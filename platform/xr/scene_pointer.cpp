/*
 * Joins UI pointers to physics: one function wraps a physics raycast as a scene hit callback, the
 * other installs it when the world has both services.
 */
#include "platform/xr/scene_pointer.h"

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace fp {

UiEventSystem::SceneRaycast scenePointerRaycast(Physics& physics, LayerMask mask, float maxDistance) {
  // Physics is captured by reference, so it must outlive the returned function.
  return [&physics, mask, maxDistance](const Ray& ray) -> std::optional<SceneHit> {
    auto hit = physics.raycast(ray, maxDistance, mask);
    // A hit without a node counts as a miss.
    if (!hit || !hit->node) return std::nullopt;
    SceneHit s;
    s.node = hit->node;
    s.point = hit->point;
    s.normal = hit->normal;
    s.distance = hit->distance;
    s.textureCoord = hit->textureCoord;
    return s;
  };
}

bool connectScenePointer(World& world, LayerMask mask) {
  auto* ui = world.service<UiEventSystem>();
  auto* physics = world.service<Physics>();
  if (!ui || !physics) {
    world.log().warning("XR: the scene pointer needs the UI event system and physics");
    return false;
  }
  ui->setSceneRaycast(scenePointerRaycast(*physics, mask));
  return true;
}

}  // namespace fp
