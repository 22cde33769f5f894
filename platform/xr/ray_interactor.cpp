/*
 * Casts a hand's ray each frame and lets the UI and the scene compete for it. preprocess()
 * refreshes the scene hit and the UI hit, keeping at most one of them; target selection, the end
 * point and the state dump then read that result. A grab without force grab swaps the attach
 * transform for a node riding on the ray, and the release puts the setting back.
 */
#include "platform/xr/ray_interactor.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_event_system.h"
#include "platform/xr/grab_interactable.h"
#include "platform/xr/interactable.h"
#include "platform/xr/interaction_manager.h"
#include "platform/xr/xr_controller.h"

namespace fp {

namespace {
// UI ray pointer ids of the XR rays: clear of the touch ids.
constexpr int kFirstUiRayId = 1000;
}  // namespace

void XRRayInteractor::onEnable() {
  XRBaseControllerInteractor::onEnable();
  // An id survives being disabled and enabled again, since it is picked only while negative. A new
  // one is one above the highest found on the other rays: with 1000 and 1001 in use, this ray gets
  // 1002.
  if (uiId_ < 0) {
    // Ids only need to differ between the rays of one world.
    int next = kFirstUiRayId;
    if (World* w = world())
      for (auto* r : w->findObjectsOfType<XRRayInteractor>(true))
        if (r != this && r->uiId_ >= next) next = r->uiId_ + 1;
    uiId_ = next;
  }
}

void XRRayInteractor::onDisable() {
  // Without this the UI event system would keep a pointer for a ray that no longer updates it.
  if (World* w = world())
    if (auto* ui = w->service<UiEventSystem>()) ui->removeRay(uiId_);
  hit_.reset();
  overUi_ = false;
  XRBaseControllerInteractor::onDisable();
}

Node* XRRayInteractor::rayOrigin() const {
  if (Node* n = rayOriginTransform.get()) return n;
  return node();
}

Ray XRRayInteractor::ray() const {
  Node* o = rayOrigin();
  if (!o) return {};
  return {o->position(), o->forward()};
}

Vec3 XRRayInteractor::rayEndPoint() const {
  if (overUi_) return uiPoint_;
  if (hit_) return hit_->point;
  const Ray r = ray();
  return r.at(maxRaycastDistance);
}

void XRRayInteractor::preprocess(float dt) {
  if (XRController* c = xrController()) c->state();  // the hand is where it is tracked now
  // Cleared before the cast, so a missing world or physics service leaves no hit from the frame
  // before.
  hit_.reset();
  hitNode_.reset();
  overUi_ = false;
  World* w = world();
  if (w) {
    const Ray r = ray();
    if (auto* physics = w->service<Physics>()) {
      hit_ = physics->raycast(r, maxRaycastDistance, raycastMask, raycastTriggerInteraction);
      if (hit_ && hit_->node) hitNode_ = hit_->node->ref();
    }
    if (enableUIInteraction) {
      if (auto* ui = w->service<UiEventSystem>()) {
        XRController* c = xrController();
        ui->setRay(uiId_, r.origin, r.direction, c && c->pressed(ControllerButton::UiPress));
        const UiHit uh = ui->rayHovered(uiId_);
        // A tie goes to the UI. UI at 2.0 beats a collider at 2.5, and the scene hit is then
        // dropped so that getValidTargets() offers nothing behind the panel.
        if (uh && uh.isUi && uh.distance <= maxRaycastDistance && (!hit_ || uh.distance <= hit_->distance)) {
          overUi_ = true;
          uiPoint_ = uh.worldPosition;
          hit_.reset();
          hitNode_.reset();
        }
      }
    }
  }
  XRBaseControllerInteractor::preprocess(dt);
}

void XRRayInteractor::getValidTargets(std::vector<XRBaseInteractable*>& out) {
  out.clear();
  if (!hit_ || !manager()) return;
  // Yields one target at most; a collider that belongs to no interactable leaves the list empty.
  if (XRBaseInteractable* t = manager()->interactableFor(hit_->collider)) out.push_back(t);
}

void XRRayInteractor::onSelectEntering(XRBaseInteractable& i) {
  XRBaseControllerInteractor::onSelectEntering(i);
  if (useForceGrab || !hit_ || !rayOrigin()) return;
  // Hold it where it is: an attach point on the ray where the object's own attach point
  // is now, so it neither jumps nor turns when taken.
  World* w = world();
  if (!w || !i.node()) return;
  Node* own = i.node();
  if (auto* grab = dynamic_cast<XRGrabInteractable*>(&i); grab && grab->attachTransform) own = grab->attachTransform.get();
  if (!grabAttach_) grabAttach_ = w->createNode("[Ray Attach]", rayOrigin())->ref();
  Node* a = grabAttach_.get();
  // The node is reused between grabs, so it is parented again in case the ray origin has changed.
  // The pose is set after that, because it must hold under the new parent.
  a->setParent(rayOrigin(), false);
  a->setPosition(own->position());
  a->setRotation(own->rotation());
  userAttach_ = attachTransform;
  attachTransform = grabAttach_;
}

void XRRayInteractor::onSelectExited(XRBaseInteractable& i) {
  XRBaseControllerInteractor::onSelectExited(i);
  // Restored only if the grab node is still in place, so an attachTransform set by other code
  // during the hold is left alone, and only once nothing is selected.
  if (grabAttach_ && attachTransform == grabAttach_.get() && !hasSelection()) attachTransform = userAttach_;
}

void XRRayInteractor::dumpState(nlohmann::json& out) const {
  XRBaseControllerInteractor::dumpState(out);
  out["overUi"] = overUi_;
  if (hit_) {
    // The path comes from the separate node reference and is empty when that refers to nothing.
    out["hit"] = {{"node", hitNode_ ? hitNode_->path() : ""}, {"point", toJson(hit_->point)}, {"distance", hit_->distance}};
  } else {
    out["hit"] = nullptr;
  }
}

}  // namespace fp
