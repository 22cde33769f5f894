// movefox: walks the fox with the keyboard arrows: up walks forward, left and right turn
// it by a degree a frame, and the state machine hears "moving" and "stop". The fox stays
// on the ground: after each step a ray down from above its feet sets its height on the
// first collider below that is not its own. It builds its own action wrapper to switch on
// "Player_Map", as the fox's scene expects, without reading it. Main thread only.
#pragma once

#include <memory>

#include "platform/anim/animation_parameters.h"
#include "platform/core/component.h"
#include "platform/core/interface_ref.h"
#include "platform/core/layers.h"
#include "platform/core/ref.h"

namespace fp {

class InputActions;

class movefox : public Component {
 public:
  movefox();
  ~movefox() override;

  // ---- settings
  InterfaceRef<AnimationParameters> animator;
  float speed = 1;       // units per frame while up is held
  Ref<Node> charController;  // the node walked; the fox's own node when unset
  LayerMask groundMask = LayerMask::everything();

  // How far above the feet the ground ray starts, and how far below them it reaches.
  static constexpr float kGroundProbeUp = 0.5f;
  static constexpr float kGroundProbeDown = 1.0f;

 protected:
  void onEnable() override;
  void onDisable() override;
  void update(float dt) override;

 private:
  void keepOnGround(Node& n);
  std::unique_ptr<InputActions> actions_;
};

}  // namespace fp
