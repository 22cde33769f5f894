// LookAtCamera: keeps a world-space label, menu or speech bubble readable from where the
// viewer stands. While `isActive` it turns the node, about the vertical only, so that its
// forward points away from the camera (the side that faces the viewer is the readable
// one), easing 6% of the way each frame; when deactivated it freezes facing a reference
// node (`LookRotation`, the speaker of a speech bubble), flipped so the camera sees its
// front. With `scalingActive` it grows linearly with the camera distance so that the
// label keeps its apparent size.
//
// The camera defaults to the rig manager's active camera. The presenter turns the
// bubble through the BubbleFacing interface. Main thread only.
#pragma once

#include "lessons/step_links.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Camera;
class Registry;

class LookAtCamera : public Component, public BubbleFacing {
 public:
  // ---- settings
  bool rotationActive = true;
  Ref<Camera> myCamera;  // the rig manager's active camera when left empty
  bool isActive = true;
  Ref<Node> LookRotation;  // the rotation a deactivated node takes (or its reverse)
  bool isFlipped = false;
  bool scalingActive = false;
  float scalingFactor = 1;
  float scalingOffset = 1;

  // Sets `isActive`; deactivating turns the node to `LookRotation` as the camera sees it.
  void SetIsActive(bool active) override;
  // Turns the node at once to look away from the camera (horizontally).
  void InstantLookAtCam();
  // Scales the remembered scale by distance × scalingFactor + scalingOffset.
  void ScaleWithDistance();

  // The local scale the scaling starts from.
  const Vec3& rememberedScale() const { return initialScale_; }

  // BubbleFacing
  void setLookRotation(Ref<Node> target) override { LookRotation = std::move(target); }
  void setFacingActive(bool active) override { isActive = active; }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onEnable() override;
  void onStart() override;
  void update(float dt) override;

 private:
  void firstActive();
  Node* cameraNode();
  // The horizontal direction from the camera to the node; false straight above or below
  // the camera, or without one.
  bool awayFromCamera(Vec3& out);

  Vec3 initialScale_{1, 1, 1};
  bool remembered_ = false;
};

void registerLookAtCamera(Registry& r);

}  // namespace fp
