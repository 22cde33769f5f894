// TrackedPoseDriver: moves its node (the head camera, usually) to a tracked pose read
// from two input actions ("input:MyXRI Input Actions/XRI HMD/Position" and ".../Rotation"),
// in its parent's space, every frame. Actions that are not set or not found leave that
// part of the pose alone, and so does a pose the device reports untracked (a headset
// that lost tracking, or is not there yet, reads as the origin): the node keeps its last
// tracked pose. Main thread only.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/input/input_refs.h"

namespace fp {

class TrackedPoseDriver : public Component {
 public:
  InputActionReference positionAction;
  InputActionReference rotationAction;
  bool trackPosition = true;
  bool trackRotation = true;

  // Reads the actions and moves the node now (the update does the same each frame).
  void applyPose();

 protected:
  void onEnable() override;
  void update(float dt) override;

 private:
  std::shared_ptr<InputActionAsset> keepPosition_, keepRotation_;
  InputAction* position_ = nullptr;
  InputAction* rotation_ = nullptr;
};

}  // namespace fp
