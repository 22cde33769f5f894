// Moving the rig: DynamicMoveProvider walks it along the head's (or a hand's) view by the
// hands' move sticks, on the ground with gravity or flying freely;
// TwoHandedGrabMoveProvider moves it as if the hands pulled the world while holding their
// grab-move buttons: one hand drags, two hands also turn (about up) and scale the rig
// (spreading the hands makes the rig smaller, so the world looks bigger). A grab holds
// the rig from its start to its release, since it drags the rig from where it started.
//
// Without a character body the rig does not collide with walls. With gravity it falls
// onto the colliders below it (not its own) and stands on them; with nothing below it
// at all it stays where it is rather than fall for ever. Main thread only.
#pragma once

#include <optional>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/xr/locomotion.h"

namespace fp {

class Node;
class XRController;

enum class MoveDirectionSource { HeadRelative = 0, HandRelative = 1 };

class DynamicMoveProvider : public LocomotionProvider {
 public:
  Ref<XRController> leftHandController;
  Ref<XRController> rightHandController;
  float moveSpeed = 1;  // metres per second at full deflection
  bool enableStrafe = true;
  bool enableFly = false;
  bool useGravity = true;
  Ref<Node> headTransform;  // empty: the rig's camera
  MoveDirectionSource leftHandMovementDirection = MoveDirectionSource::HeadRelative;
  MoveDirectionSource rightHandMovementDirection = MoveDirectionSource::HeadRelative;

  float verticalSpeed() const { return verticalSpeed_; }

 protected:
  void update(float dt) override;

 private:
  float verticalSpeed_ = 0;
};

class TwoHandedGrabMoveProvider : public LocomotionProvider {
 public:
  Ref<XRController> leftHandController;
  Ref<XRController> rightHandController;
  float moveFactor = 1;
  bool requireTwoHandsForTranslation = false;
  bool enableRotation = true;
  bool enableScaling = true;
  float minimumScale = 0.2f;
  float maximumScale = 5;
  bool enableFreeXMovement = true;
  bool enableFreeYMovement = false;
  bool enableFreeZMovement = true;
  bool useGravity = true;

  bool isMoving() const { return mode_ != Mode::None; }

 protected:
  void update(float dt) override;
  void onDisable() override {
    mode_ = Mode::None;
    LocomotionProvider::onDisable();
  }

 private:
  enum class Mode { None, Left, Right, Both };
  struct Start {
    Vec3 originPos{0};
    Quat originRot{1, 0, 0, 0};
    float originScale = 1;
    Vec3 left{0}, right{0};  // hands in the rig's tracking space
    Vec3 anchorWorld{0};     // the world point held still
  };
  Mode mode_ = Mode::None;
  Start start_;
};

}  // namespace fp
