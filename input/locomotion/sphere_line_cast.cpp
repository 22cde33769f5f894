/*
 * Places a reticle by casting a ray inwards, from a far point in front of this node back towards
 * it. onStart looks up the managers, lets the hover events switch isUpdating and makes a reticle
 * if none was given. update then casts while the flag is on and moves, shows or hides the reticle.
 * onDestroy removes the reticle only if it was made here.
 */
#include "input/locomotion/sphere_line_cast.h"

#include "frame/global_variables.h"
#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "objects/object_manager.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/xr/ray_interactor.h"

namespace fp {

namespace {
constexpr float kBeyondDepth = 100;  // start this far behind the vanishing points
constexpr float kCastLength = 2000;
}  // namespace

float SphereLineCast::depth() const {
  const ObjectManager* m = objectManager.get();
  return m ? m->FluchtpunktDepth : GlobalVariables::FluchtpunktDepth;
}

float SphereLineCast::markerSize() const {
  const ObjectManager* m = objectManager.get();
  return m ? m->Fluchtpunktsize : GlobalVariables::FluchtpunktSize;
}

void SphereLineCast::onStart() {
  fromManagers(objectManager, world());
  fromManagers(rigManager, world());
  if (XRRayInteractor* ray = xRRayInteractor.get()) {
    listen(ray->hoverEntered, [this](const InteractionEvent&) { stopUpdating(); });
    listen(ray->hoverExited, [this](const InteractionEvent&) { startUpdating(); });
  }
  // A reticle already set by the scene is kept, and ownReticle_ then stays false so that onDestroy
  // leaves it alone.
  if (!reticle && RayHitReticlePrefab && world()) {
    if (Node* n = world()->instantiate(*RayHitReticlePrefab)) {
      n->setLocalScale(Vec3(markerSize() * RayHitReticleSizeFactor));
      // Hidden until the first cast that hits, since it has no meaningful position yet.
      n->setActive(false);
      reticle = n->ref();
      ownReticle_ = true;
    }
  }
}

void SphereLineCast::hideReticle() {
  if (Node* r = reticle.get()) r->setActive(false);
}

void SphereLineCast::stopUpdating() {
  isUpdating = false;
  // Needed here because update returns early while the flag is off and would leave the reticle
  // standing at its last place.
  hideReticle();
}

void SphereLineCast::update(float) {
  if (!isUpdating || !node()) return;
  World* w = world();
  Physics* physics = w ? w->service<Physics>() : nullptr;
  if (!physics) return;
  // With a depth of 50 the ray starts at local z 150, so surfaces up to 100 beyond the depth are
  // still met from their far side.
  const Vec3 from = node()->transformPoint({0, 0, depth() + kBeyondDepth});
  const auto hit = physics->raycast({from, -node()->forward()}, kCastLength, layerMask, QueryTriggers::Collide);
  Node* r = reticle.get();
  if (!r) return;
  if (!hit) {
    r->setActive(false);
    return;
  }
  r->setPosition(hit->point);
  // The negated normal turns the reticle's forward axis into the surface.
  r->setRotation(lookRotation(-hit->normal, kUp));
  r->setActive(true);
}

void SphereLineCast::onDestroy() {
  if (Node* r = reticle.get(); r && ownReticle_ && world()) world()->destroy(r);
}

void registerSphereLineCast(Registry& r) {
  r.add<SphereLineCast>("SphereLineCast")
      .setting("isUpdating", &SphereLineCast::isUpdating)
      .setting("xRRayInteractor", &SphereLineCast::xRRayInteractor)
      .setting("objectManager", &SphereLineCast::objectManager)
      .setting("rigManager", &SphereLineCast::rigManager)
      .setting("RayHitReticlePrefab", &SphereLineCast::RayHitReticlePrefab)
      .setting("RayHitReticleSizeFactor", &SphereLineCast::RayHitReticleSizeFactor)
      .setting("layerMask", &SphereLineCast::layerMask)
      .setting("reticle", &SphereLineCast::reticle)
      .op("startUpdating", &SphereLineCast::startUpdating)
      .op("stopUpdating", &SphereLineCast::stopUpdating);
}

}  // namespace fp
