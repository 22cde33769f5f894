// SphereLineCast: a reticle where a controller's line meets the far surfaces around the
// vanishing-point depth: each frame while updating it casts from beyond that depth back
// towards this node and marks the first surface met, facing back along its normal. It
// stops while the ray hovers an interactable (the ray's own reticle shows then) and goes
// on when the hover ends.
//
// The object manager gives the depth and the marker size (the process-wide values when
// the scene has none). Owns the reticle it makes. Main thread only.
#pragma once

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/physics/raycast_hit.h"
#include "platform/core/ref.h"

namespace fp {

class Node;
class ObjectManager;
class Registry;
class RigManager;
class XRRayInteractor;

class SphereLineCast : public Component {
 public:
  // ---- settings
  bool isUpdating = false;
  Ref<XRRayInteractor> xRRayInteractor;
  Ref<ObjectManager> objectManager;
  Ref<RigManager> rigManager;
  TemplateRef RayHitReticlePrefab;
  float RayHitReticleSizeFactor = 0.3f;
  LayerMask layerMask = kDefaultRaycastLayers;

  // ---- state
  Ref<Node> reticle;

  void startUpdating() { isUpdating = true; }
  void stopUpdating();

 protected:
  void onStart() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  float depth() const;
  float markerSize() const;
  void hideReticle();
  bool ownReticle_ = false;
};

void registerSphereLineCast(Registry& r);

}  // namespace fp
