// DesktopWalk: walking on the desktop with the keyboard. The rig's player input hands it
// a 2D walk value (W A S D: forward, back, left, right in the camera's heading, level
// with the ground) and an eye-height value (Page Up / Page Down); each frame it moves the
// camera by them. The eye stays between `minHeight` and `maxHeight` (world y). While a
// text field has the keyboard focus the keys are the field's, and nobody walks.
// The target is not owned. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/input/callback_context.h"

namespace fp {

class Registry;

class DesktopWalk : public Component {
 public:
  // ---- settings
  Ref<Node> target;         // what walks; the first camera below this node when unset
  float walkSpeed = 3;      // units per second
  float climbSpeed = 1.5f;  // units per second
  float minHeight = 0.2f;
  float maxHeight = 30;

  // ---- handlers
  void OnWalk(const InputCallbackContext& c) { walk_ = c.readVec2(); }
  void OnEyeHeight(const InputCallbackContext& c) { climb_ = c.readFloat(); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void update(float dt) override;

 private:
  bool typing() const;
  Vec2 walk_{0, 0};
  float climb_ = 0;
};

void registerDesktopWalk(Registry& r);

}  // namespace fp
