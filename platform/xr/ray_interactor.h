// XRRayInteractor: a hand's straight ray. Each frame it casts from its ray origin along
// the origin's forward direction, at most maxRaycastDistance, against raycastMask; the
// interactable owning the first hit is its target. With UI interaction on it also feeds
// the UI event system's ray pointer (the trigger's "UI Press" clicks), and a UI element
// nearer than the scene hit takes the ray (no scene target then).
//
// Selecting with force grab brings the object to the hand; without it the object is held
// where it was when taken, and turns and swings with the ray from there. The line visual and the reticle read currentHit().
// Main thread only.
#pragma once

#include <optional>

#include "platform/core/layers.h"
#include "platform/physics/raycast_hit.h"
#include "platform/xr/interactor.h"

namespace fp {

class XRRayInteractor : public XRBaseControllerInteractor {
 public:
  // ---- settings
  float maxRaycastDistance = 30;
  LayerMask raycastMask = kDefaultRaycastLayers;
  QueryTriggers raycastTriggerInteraction = QueryTriggers::Ignore;
  bool useForceGrab = true;
  bool enableUIInteraction = true;
  Ref<Node> rayOriginTransform;  // empty: this node

  // ---- state
  Ray ray() const;
  // The scene hit of this frame's ray (none when UI is nearer or nothing is hit).
  const std::optional<RaycastHit>& currentHit() const { return hit_; }
  // Whether this frame's ray is over a UI element, and where it meets it.
  bool isOverUi() const { return overUi_; }
  const Vec3& uiHitPoint() const { return uiPoint_; }
  // The ray's end this frame: the hit (scene or UI), else its full length.
  Vec3 rayEndPoint() const;
  // The UI event system's pointer id of this ray.
  int uiPointerId() const { return uiId_; }

  void preprocess(float dt) override;
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void getValidTargets(std::vector<XRBaseInteractable*>& out) override;
  void onSelectEntering(XRBaseInteractable& i) override;
  void onSelectExited(XRBaseInteractable& i) override;

 private:
  Node* rayOrigin() const;
  std::optional<RaycastHit> hit_;
  Ref<Node> hitNode_;
  bool overUi_ = false;
  Vec3 uiPoint_{0, 0, 0};
  int uiId_ = -1;
  Ref<Node> grabAttach_;  // made at the hit point for grabs without force grab
  Ref<Node> userAttach_;  // the attachTransform setting, restored after such a grab
};

}  // namespace fp
