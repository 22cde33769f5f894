/*
 * Moves a flat figure either by the learner's stick or by a scripted walk, and keeps its animation
 * in step. Input callbacks and MoveTo mostly record intent and send triggers; fixedUpdate then
 * applies the forces or steps, with the learner's control taking precedence over a script. Turns
 * are a handshake: turn() sends a trigger and clears turningFinished, and the animation answers
 * through TurningLeftFinished or TurningRightFinished, which alone change the facing flag here.
 * update handles ground checks, sitting, blinking and the run animation's speed, using the
 * distance lateUpdate measured.
 */
#include "characters/char_2d.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "characters/position_eye_2d.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/input/input_action.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphic.h"
#include "platform/xr/interactable.h"

namespace fp {

void Char2D::onCreate() {
  // A non-zero randomSeed makes the sitting, blinking and eye draws repeatable; 0 takes a fresh
  // seed from the system.
  rng_.seed(randomSeed != 0 ? randomSeed : std::random_device{}());
  showEyelashes(false);
  EyeClosed = false;
  if (!ActionAsset.empty() && world()) asset_ = resolveInputAsset(*world(), ActionAsset);
  if (asset_) {
    charMap_ = asset_->findActionMap("2DChar");
    if (charMap_) {
      if (InputAction* a = charMap_->findAction("Move")) {
        a->enable();
        own(a->onPerformed([this](const InputCallbackContext& c) { OnMove(c); }));
      }
      if (InputAction* a = charMap_->findAction("Exit")) {
        a->enable();
        own(a->onPerformed([this](const InputCallbackContext& c) { ExitCanControlCharacter(c); }));
      }
      if (InputAction* a = charMap_->findAction("Jump")) {
        a->enable();
        own(a->onPerformed([this](const InputCallbackContext& c) { StartJump(c); }));
      }
    }
    hmdMap_ = asset_->findActionMap("XRI HMD");
    rightHandMap_ = asset_->findActionMap("XRI RightHand");
    leftHandMap_ = asset_->findActionMap("XRI LeftHand");
  } else {
    log().info("Char2D '" + node()->name() + "': no action asset; the learner cannot steer it");
  }
  // Goes through the setter so that the indicator and the action maps match the flag from the
  // start. It has to follow the map lookups above, since maps that are still null are skipped.
  SetPlayerCanControlCHaracter(playerCanControlCharacter);
  if (Rigidbody* b = CharactersRigigbody.get()) b->isKinematic = isKinematik;
  // Without this the first lateUpdate would measure the distance from the origin and report it as
  // movement.
  positionLastFrame_ = node()->position();
}

void Char2D::onDisable() {
  Char::onDisable();
  // Its timed tasks have ended: a blink in progress and the sitting timer with them.
  showEyelashes(false);
  EyeClosed = false;
  jumped = false;
  // The id belongs to an ended task; clearing it keeps SetIsStandingTrue from trying to stop it
  // later.
  sittingTask_ = 0;
}

float Char2D::random01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }

void Char2D::setTrigger(const std::string& name) {
  if (AnimationParameters* a = characterAnimator.get()) a->setTrigger(name);
}

void Char2D::showEyelashes(bool on) {
  if (Graphic* g = Eyelashes.get()) g->setEnabled(on);
}

// ---- control

void Char2D::SetPlayerCanControlCHaracter(bool possible) {
  playerCanControlCharacter = possible;
  // Both flags must hold, the same condition learnerControls() tests. If one is false, the hands
  // get their maps back.
  const bool both = possible && playerCanControlCharacterGeneral;
  if (Node* n = canControlIndicator.get()) n->setActive(both);
  if (both) {
    // The thumbsticks steer the rabbit instead of the rig.
    if (leftHandMap_) leftHandMap_->disable();
    if (rightHandMap_) rightHandMap_->disable();
    if (charMap_) charMap_->enable();
  } else {
    if (charMap_) charMap_->disable();
    if (leftHandMap_) leftHandMap_->enable();
    if (rightHandMap_) rightHandMap_->enable();
  }
}

void Char2D::SetPlayerCanControlCharacterGeneral(bool possible) {
  playerCanControlCharacterGeneral = possible;
  if (auto* i = InterractorForPlayerControlActivation.get()) i->setEnabled(possible);
}

void Char2D::ExitCanControlCharacter(const InputCallbackContext&) { SetPlayerCanControlCHaracter(false); }

void Char2D::SetIsKinematic(bool isTrue) {
  isKinematik = isTrue;
  if (Rigidbody* b = CharactersRigigbody.get()) b->isKinematic = isTrue;
  log().info(std::string("Hase ist kinemtik=") + (isTrue ? "True" : "False"));
}

void Char2D::OnMove(const InputCallbackContext& ctx) {
  if (!learnerControls()) return;
  const Vec2 in = ctx.readVec2();
  // Kept as state because the callback applies no force itself; fixedUpdate pushes with the stored
  // x until another Move event replaces it.
  movementVector = Vec3(in.x, in.y, 0);
  // Deflections up to 0.1 neither turn the figure nor start a run. Beyond that, a push against the
  // facing side asks for a turn first: x = 0.5 with characterFacingLeft false sends "TurnToLeft"
  // by default, and running starts with a later Move event, once the animation has reported the
  // new side.
  if (std::abs(in.x) > 0.1f) {
    if (in.x > 0 && !characterFacingLeft) {
      turn(true);
    } else if (in.x < 0 && characterFacingLeft) {
      turn(false);
    } else {
      isRunning_ = true;
      setTrigger(movingAnimationTrigger);
    }
  }
  // A stick held up may deliver several events while the figure is still near the ground; jumped
  // lets one of them through until jumpLockout clears it.
  if (in.y > 0.9f && isGrounded && !jumped) {
    jumped = true;
    Jump();
  }
}

void Char2D::turn(bool toLeft) {
  // Holds back the scripted walk in fixedUpdate until the animation reports the end of the turn.
  // An animation without that event would leave the walk waiting.
  turningFinished = false;
  setTrigger(turnAnimationtrigger + (toLeft ? left : right));
}

void Char2D::StartJump(const InputCallbackContext&) { Jump(); }

void Char2D::StartJump() { Jump(); }

void Char2D::Jump() {
  startTask(jumpLockout());
  setTrigger(jumpingAnimationTrigger);
  // The force depends on who is in control: by default 5 upwards for the learner and 100
  // otherwise, in the body's own axes.
  if (Rigidbody* b = CharactersRigigbody.get())
    b->addRelativeForce(learnerControls() ? jumpVector : jumpVectorComputerControlled);
}

Task Char2D::jumpLockout() {
  // Half a second gives the body time to leave the ground, so the same push does not jump twice.
  co_await WaitSeconds{0.5};
  jumped = false;
}

// ---- scripted walk

void Char2D::MoveTo(Ref<Node> target) {
  Node* t = target.get();
  if (!t) {
    log().warning("Char2D '" + node()->name() + "': MoveTo without a target");
    return;
  }
  ensureInit();
  targetPosition = t->position();
  targetTransform = target;
  OnMovementStarted.invoke();
  controlCharacterByScript = true;
  // In the node's own space the sign of x tells the side, whatever the node's rotation. Facing
  // left means +x, so a target at x = -2 calls turn(false), while one at x = 2 or exactly 0 needs
  // no turn.
  const float x = node()->inverseTransformPoint(targetPosition).x;
  if (x < 0 && characterFacingLeft) {
    isLookingInRightDirection = false;
    turn(false);
  } else if (x > 0 && !characterFacingLeft) {
    isLookingInRightDirection = false;
    turn(true);
  } else {
    turningFinished = true;
    isLookingInRightDirection = true;
  }
}

void Char2D::finishWalk() {
  OnCharacterTargetReached.invoke();
  isRunning_ = false;
  isMoving = false;
  // Allows sitting straight after a walk, without waiting for the standing timer.
  sittingPossible_ = true;
  if (Rigidbody* b = CharactersRigigbody.get()) b->setVelocity(Vec3(0));
  setTrigger(stopAnimationTrigger);
  controlCharacterByScript = false;
}

// ---- animation events

void Char2D::SetIsStandingTrue() {
  isStanding = true;
  sittingPossible_ = false;
  // Restarts the wait, so that a timer from an earlier standing phase cannot allow sitting too
  // soon.
  if (sittingTask_ != 0) stopTask(sittingTask_);
  sittingTask_ = startTask(sittingTimer(sittingAfterSeconds));
}

void Char2D::SetIsStandingFalse() {
  isStanding = false;
  sittingPossible_ = false;
}

void Char2D::SetIsMovingTrue() { stopMovement = true; }
void Char2D::SetIsMovingFalse() { stopMovement = false; }
void Char2D::SetIsSittingTrue() { isSitting = true; }
void Char2D::SetIsSittingFalse() { isSitting = false; }

void Char2D::TurningRightFinished() {
  log().info("TurningFinishedSetByAnimation");
  characterFacingLeft = false;
  isLookingInRightDirection = true;
  turningFinished = true;
}

void Char2D::TurningLeftFinished() {
  log().info("TurningFinishedSetByAnimation");
  characterFacingLeft = true;
  isLookingInRightDirection = true;
  turningFinished = true;
}

// ---- timers

void Char2D::startSittingTimer() {
  sittingTimerStarted_ = true;
  sittingTask_ = startTask(sittingTimer(sittingAfterSeconds));
}

Task Char2D::sittingTimer(float seconds) {
  co_await WaitSeconds{seconds};
  // Cleared on completion so that the id does not outlive its task.
  sittingTask_ = 0;
  sittingPossible_ = true;
}

Task Char2D::blink() {
  PlayOneShot(blinkAudioClip);
  showEyelashes(true);
  // Keeps update from starting a second blink while this one waits.
  EyeClosed = true;
  // In about half of the blinks the eyes change target, at a moment when the lashes are shown as
  // closed.
  if (random01() < 0.5f)
    if (PositionEye2D* eyes = positionEye2D.get()) eyes->ToggleEyeTarget();
  co_await WaitSeconds{closedEyeDuration};
  showEyelashes(false);
  EyeClosed = false;
}

// ---- frame and physics

void Char2D::update(float dt) {
  // One hit among the ray origins is enough. With no physics service or no origins the figure
  // counts as airborne, which removes its drag and stops scripted steps of a dynamic body.
  isGrounded = false;
  if (Physics* ph = world()->service<Physics>())
    for (const Ref<Node>& o : GroundedRayOrigins)
      if (Node* n = o.get())
        if (ph->raycast({n->position(), -n->up()}, RayDistance, RaycastLayermask)) {
          isGrounded = true;
          break;
        }
  // Serves a figure that begins in the standing state, before its animation has sent an event;
  // later waits are started by SetIsStandingTrue.
  if (isStanding && !isRunning_ && !sittingTimerStarted_) startSittingTimer();
  // Drawn per frame, so at 0.2 the figure sits down after about five frames on average. Clearing
  // the flag sends the trigger once per permission.
  if (sittingPossible_ && random01() < sittingPropability) {
    sittingPossible_ = false;
    setTrigger(sitDownAnimationTrigger);
  }
  // Scaling by dt makes the chance independent of the frame rate: 0.05 per second at dt = 0.02 is
  // 0.001 per frame, or a blink about every 20 seconds.
  if (blinkingEyePossible && !EyeClosed && random01() < blinkPossibility * dt) startTask(blink());
  if (isRunning_)
    if (AnimationParameters* a = characterAnimator.get()) {
      // A kinematic body reports the speed its node is moved at; a dynamic one is
      // measured by how far its node went since the last frame.
      Rigidbody* b = CharactersRigigbody.get();
      const float speed = b && b->isKinematic ? glm::length(b->velocity()) : movedSinceLastFrame_;
      a->setFloat(moveAnimationSpeed, speed * AnimationMovementSpeedFactor);
    }
}

void Char2D::lateUpdate(float) {
  const Vec3 p = node()->position();
  movedSinceLastFrame_ = glm::distance(p, positionLastFrame_);
  positionLastFrame_ = p;
}

void Char2D::fixedUpdate(float dt) {
  Rigidbody* b = CharactersRigigbody.get();
  // Rotated into the node's axes so that x is the speed along the walking direction. Without a
  // body it is zero, which ends a learner's run below.
  const Vec3 localVelocity = b ? glm::inverse(node()->rotation()) * b->velocity() : Vec3(0);
  if (b) b->drag = isGrounded ? dragOnGround : 0.0f;
  if (learnerControls()) {
    // Pushes while the sideways speed is under the limit; half deflection gives a force of 25.
    if (b && std::abs(localVelocity.x) < maximumVelocity) b->addRelativeForce(Vec3(movementVector.x * 50, 0, 0));
    if (glm::length(localVelocity) < 0.1f && isRunning_) {
      isRunning_ = false;
      setTrigger(stopAnimationTrigger);
    }
    // A scripted walk stays pending while the learner has control and goes on afterwards.
    return;
  }
  if (!controlCharacterByScript) return;
  // Looked up in each physics step, so a target that moves is followed. If it has gone, the walk
  // ends without OnCharacterTargetReached.
  Node* t = targetTransform.get();
  if (!t) {
    log().warning("Char2D '" + node()->name() + "': its walk target is gone; the walk ends here");
    controlCharacterByScript = false;
    isRunning_ = false;
    isMoving = false;
    setTrigger(stopAnimationTrigger);
    return;
  }
  const Vec3 pos = node()->position();
  distance = glm::distance(pos, t->position());
  // Checked before the turn, so a figure already at its target arrives without waiting for the
  // animation.
  if (distance <= kArrivalDistance) {
    log().info("Zieleereicht");
    finishWalk();
    return;
  }
  if (!turningFinished) return;
  if (!isRunning_) {
    isRunning_ = true;
    isMoving = true;
    setTrigger(movingAnimationTrigger);
  }
  Vec3 v = t->position() - pos;
  // The offset serves as a velocity, capped at CharacterMovementSpeed. With a speed of 2, a target
  // 3 units away gives 2 units per second and one 0.5 away gives 0.5. This easing closes in
  // without quite landing on the point, hence the arrival distance.
  if (glm::length(v) > CharacterMovementSpeed) v = glm::normalize(v) * CharacterMovementSpeed;
  if (!b || b->isKinematic) {
    // Full speed until one unit away, then slowing down towards the target.
    node()->translate(v * dt);
  } else if (isGrounded) {
    // Here the cap applies to the step itself: speed 2 and dt 0.02 allow 0.04 units, and a shorter
    // remainder is taken whole, so the body does not overshoot. In the air no step is made.
    Vec3 step = t->position() - b->position();
    const float maxStep = CharacterMovementSpeed * dt;
    if (glm::length(step) > maxStep) step = glm::normalize(step) * maxStep;
    nextFixedUpdatePosition_ = b->position() + step;
    b->movePosition(nextFixedUpdatePosition_);
  }
}

void Char2D::dumpState(nlohmann::json& out) const {
  Char::dumpState(out);
  out["playerCanControlCharacter"] = playerCanControlCharacter;
  out["characterFacingLeft"] = characterFacingLeft;
  out["isStanding"] = isStanding;
  out["isGrounded"] = isGrounded;
  out["controlCharacterByScript"] = controlCharacterByScript;
  out["turningFinished"] = turningFinished;
  out["EyeClosed"] = EyeClosed;
}

}  // namespace fp
