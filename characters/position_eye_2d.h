// PositionEye2D: turns the flat rabbit's eyes towards what it looks at: the viewer's
// camera or another character. Each frame both eye sprites glide 5 % of the way to an
// offset within clampValues of their sockets; a target closer than 0.5 to the eyes hides
// them. The blink switches between the two targets (ToggleEyeTarget).
//
// It references, but does not own, the eye nodes, their sockets and the targets.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class RigManager;

class PositionEye2D : public Component {
 public:
  // ---- settings
  Ref<Node> target;
  Ref<Node> SpectatorCam;
  Ref<RigManager> rigManager;
  Ref<Node> leftEye, rightEye;
  Ref<Node> leftEyePostion, rightEyePostion;
  Vec2 clampValues{0.1f, 0.1f};
  Ref<Node> CharToLookAt;
  bool lookAtChar = true;  // true: the viewer's camera; false: CharToLookAt

  // ---- operations
  void ToggleEyeTarget();
  void UpdateEyePosition();
  // The eye's offset from its socket `eyePosition` for looking at `targetPoint`.
  Vec3 CalculatePositionEye2D(const Node& eyePosition, const Vec3& targetPoint) const;

  // Closer than this to the left eye, the target hides both eyes.
  static constexpr float kHideDistance = 0.5f;
  static constexpr float kFollow = 0.05f;  // share of the way per frame

 protected:
  void onStart() override;
  void update(float) override { UpdateEyePosition(); }

 private:
  void retarget() { target = lookAtChar ? SpectatorCam : CharToLookAt; }
};

}  // namespace fp
