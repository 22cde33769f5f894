/*
 * Casts the pointer's ray against the physics scene in lateUpdate and either places the marker on
 * the hit surface or hides it. Nothing is cast while isActive is false or while the marker, a
 * camera or one of the needed services is absent. Colouring the buttons is separate from this: it
 * depends only on the number given to SetToPrefab.
 */
#include "objects/spawn_positioner.h"

#include "objects/object_manager.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_image.h"

namespace fp {

void SpawnPositioner::onStart() {
  if (Node* m = SpawnIndicator.get()) m->setActive(false);
  SetToPrefab(0);
}

// Recolours the whole row, so the previous choice needs no remembering. A number outside the row
// leaves every button in unSelectedColor.
void SpawnPositioner::SetToPrefab(int n) {
  for (size_t i = 0; i < SpawnButtons.size(); ++i)
    if (UiImage* b = SpawnButtons[i].get()) b->SetColor(static_cast<int>(i) == n ? selectedColor : unSelectedColor);
}

void SpawnPositioner::SetSpawnPositionerPosition(const Vec3& position, const Quat& rotation) {
  if (Node* m = SpawnIndicator.get()) {
    m->setPosition(position);
    m->setRotation(rotation);
  }
}

void SpawnPositioner::lateUpdate(float) {
  if (!isActive) return;
  Node* marker = SpawnIndicator.get();
  World* w = world();
  if (!marker || !w) return;
  auto* render = w->service<RenderService>();
  auto* physics = w->service<Physics>();
  auto* events = w->service<UiEventSystem>();
  Camera* cam = myCamera ? myCamera.get() : (render ? render->mainCamera() : nullptr);
  if (!cam || !physics || !events) return;
  const Ray ray = cam->screenPointToRay(events->mousePosition());
  auto hit = physics->raycast(ray, kReach);
  // The marker itself never counts as a surface.
  if (hit && hit->node && (hit->node == marker || marker->isAncestorOf(hit->node))) hit.reset();
  // The second argument of lookRotation must not be parallel to the normal, or the turn about it
  // is undefined. On a floor with normal (0,1,0), |y| = 1 > 0.99 picks kForward; a wall with
  // normal (1,0,0) uses kUp. With Offset 0.5, a floor hit at y = 0 puts the marker at y = 0.5.
  if (hit) SetSpawnPositionerPosition(hit->point + hit->normal * Offset, lookRotation(hit->normal, std::abs(hit->normal.y) > 0.99f ? kForward : kUp));
  // On a miss the marker is only hidden; it keeps its last pose until the next hit.
  marker->setActive(hit.has_value());
}

void registerSpawnPositioner(Registry& r) {
  r.add<SpawnPositioner>("SpawnPositioner")
      .setting("SpawnIndicator", &SpawnPositioner::SpawnIndicator)
      .setting("SpawnButtons", &SpawnPositioner::SpawnButtons)
      .setting("selectedColor", &SpawnPositioner::selectedColor)
      .setting("unSelectedColor", &SpawnPositioner::unSelectedColor)
      .setting("Offset", &SpawnPositioner::Offset)
      .setting("myCamera", &SpawnPositioner::myCamera)
      .setting("myCameraController", &SpawnPositioner::myCameraController)
      .setting("objectManager", &SpawnPositioner::objectManager)
      .setting("isActive", &SpawnPositioner::isActive)
      .op("SetToPrefab", &SpawnPositioner::SetToPrefab)
      .op("SetActive", &SpawnPositioner::SetActive);
}

}  // namespace fp
