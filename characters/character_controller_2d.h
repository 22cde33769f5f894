// CharacterController2D: a plain arrow-key controller for a physics body: pushes it
// sideways along world z (and up while on the ground) with the "Player_Map" movement,
// switches gravity off while its foot stands on something, and tells its state machine
// when the walking direction flips. It owns its private action wrapper; the body and
// the foot node are the scene's. Main thread only.
#pragma once

#include <memory>

#include "platform/anim/animation_parameters.h"
#include "platform/core/component.h"
#include "platform/core/interface_ref.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class InputActions;
class Rigidbody;

class CharacterController2D : public Component {
 public:
  CharacterController2D();
  ~CharacterController2D() override;

  // ---- settings
  Ref<Rigidbody> RiBo;
  Ref<Node> foot;
  float speed = 1;
  InterfaceRef<AnimationParameters> animator;
  float horizontalMove = 0;  // not read
  float defaultspeed = 0;    // not read
  bool istruning = false;    // not read

  // ---- state
  Vec2 _moveInput{0, 0};
  Vec3 move{0, 0, 0};
  bool islookingright = true;

  void StartMovement() {}
  void StopMovement() {}

  // How far below the foot the ground still counts.
  static constexpr float kGroundDistance = 0.125f;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void fixedUpdate(float dt) override;

 private:
  std::unique_ptr<InputActions> actions_;
};

}  // namespace fp
