/*
 * Turns the movement input into forces on a body in each physics step. The action map is live
 * while the component is enabled, and fixedUpdate reads it, checks the ground under the foot, sets
 * gravity to match and reports changes of direction to the animator.
 */
#include "characters/character_controller_2d.h"

#include "input/wrappers/input_actions.h"
#include "platform/core/world.h"
#include "platform/input/input_service.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace fp {

CharacterController2D::CharacterController2D() = default;
CharacterController2D::~CharacterController2D() = default;

void CharacterController2D::onCreate() {
  // Without an input service there are no actions, and _moveInput keeps its value.
  if (auto* in = world()->service<InputService>()) actions_ = std::make_unique<InputActions>(in->system());
}

void CharacterController2D::onEnable() {
  if (actions_) actions_->Player_Map.Enable();
}

void CharacterController2D::onDisable() {
  if (actions_) actions_->Player_Map.Disable();
}

void CharacterController2D::fixedUpdate(float) {
  bool grounded = false;
  if (Node* f = foot.get())
    if (Physics* ph = world()->service<Physics>())
      grounded = ph->raycast({f->position(), -f->up()}, kGroundDistance).has_value();
  Rigidbody* body = RiBo.get();
  if (body) body->useGravity = !grounded;
  if (actions_ && actions_->Player_Map.Movement) _moveInput = actions_->Player_Map.Movement->readVec2();
  AnimationParameters* anim = animator.get();
  // Zero input matches neither case, so the figure keeps its last facing side.
  if (_moveInput.x > 0 && !islookingright) {
    if (anim) anim->setTrigger("turnright");
    islookingright = true;
  } else if (_moveInput.x < 0 && islookingright) {
    if (anim) anim->setTrigger("turnleft");
    islookingright = false;
  }
  // Input (1, 0.5) becomes (0, 0.5, 1) on the ground and (0, 0, 1) in the air.
  move = Vec3(0, grounded ? _moveInput.y : 0.0f, _moveInput.x);
  if (body) body->addForce(speed * move);
}

}  // namespace fp
