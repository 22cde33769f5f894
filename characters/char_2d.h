// Char2D: the flat guide rabbit. It speaks steps like every Char, walks by script to a
// target node (turning first when the target lies behind its facing side), and, while
// the learner has control, runs and jumps under the "2DChar" actions (thumbsticks in the
// headset, arrows or WASD on the desktop). Standing still for sittingAfterSeconds lets it
// sit down; it blinks now and then and sometimes turns its eyes to another target.
//
// Taking control switches the hands' action maps off and "2DChar" on, and back. The
// figure's turns, sitting and standing are reported by its animation (through
// SendHaseAnimationEvents). It works on a physics body it does not own. Chance draws come
// from its own generator (randomSeed, 0 for a fresh seed). Main thread only.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "characters/char.h"
#include "platform/core/layers.h"
#include "platform/input/callback_context.h"
#include "platform/input/input_refs.h"

namespace fp {

class Graphic;
class InputActionAsset;
class InputActionMap;
class PositionEye2D;
class Rigidbody;
class XRBaseInteractable;

class Char2D : public Char {
 public:
  // ---- settings
  Vec3 movementVector{0, 0, 0};
  float horizontalSpeed = 5;  // not read
  Ref<Rigidbody> CharactersRigigbody;
  bool playerCanControlCharacter = true;
  Ref<Node> canControlIndicator;
  bool playerCanControlCharacterGeneral = true;
  bool jumped = false;
  bool isGrounded = false;
  bool isKinematik = true;
  Vec3 jumpVector{0, 5, 0};
  Vec3 jumpVectorComputerControlled{0, 100, 0};
  std::vector<Ref<Node>> GroundedRayOrigins;
  float RayDistance = 0.5f;
  float maximumVelocity = 5;
  LayerMask RaycastLayermask = LayerMask::everything();
  std::string right = "Right", left = "Left";
  std::string jumpingAnimationTrigger = "Jump";
  std::string movingAnimationTrigger = "Move";
  std::string turnAnimationtrigger = "TurnTo";
  std::string standUpAndTurnAnimationtrigger = "StandUpAndTurn";  // not used
  std::string standUpAnimationTrigger = "StandUp";
  std::string sitDownAnimationTrigger = "SitDown";
  std::string stopAnimationTrigger = "Stop";
  std::string moveAnimationSpeed = "MoveAnimationSpeed";
  bool characterFacingLeft = true;  // faces the node's local +x
  bool isStanding = true;
  bool isSitting = false;
  float sittingAfterSeconds = 6;
  float sittingPropability = 0.2f;  // per frame, once sitting is possible
  float dragOnGround = 5;
  bool stopMovement = false;
  InputActionAssetRef ActionAsset;
  Ref<XRBaseInteractable> InterractorForPlayerControlActivation;
  Vec3 currentVelocity{0, 0, 0};  // not read
  bool blinkingEyePossible = true;
  float blinkPossibility = 0.05f;  // per second
  float closedEyeDuration = 0.3f;
  bool EyeClosed = false;
  AssetRef blinkAudioClip;
  Ref<Graphic> Eyelashes;
  int LocalConstraints = 0;  // not read
  Ref<PositionEye2D> positionEye2D;
  bool controlCharacterByScript = false;
  bool turningFinished = true;
  uint32_t randomSeed = 0;

  // ---- operations
  void MoveTo(Ref<Node> target) override;
  void OnMove(const InputCallbackContext& ctx);
  void StartJump(const InputCallbackContext& ctx);
  void StartJump();
  void Jump();
  void ExitCanControlCharacter(const InputCallbackContext& ctx);
  void SetPlayerCanControlCHaracter(bool possible);
  void SetPlayerCanControlCharacterGeneral(bool possible);
  void SetIsKinematic(bool isTrue);
  // Animation events.
  void SetIsStandingTrue();
  void SetIsStandingFalse();
  void SetIsMovingTrue();
  void SetIsMovingFalse();
  void SetIsSittingTrue();
  void SetIsSittingFalse();
  void TurningRightFinished();
  void TurningLeftFinished();

  bool sittingPossible() const { return sittingPossible_; }
  bool isRunning() const { return isRunning_; }
  bool learnerControls() const { return playerCanControlCharacter && playerCanControlCharacterGeneral; }

  void dumpState(nlohmann::json& out) const override;

  // Nearer than this to the target ends a scripted walk.
  static constexpr float kArrivalDistance = 0.015f;

 protected:
  void onCreate() override;
  void update(float dt) override;
  void lateUpdate(float dt) override;
  void fixedUpdate(float dt) override;
  void onDisable() override;

 private:
  void turn(bool toLeft);
  void finishWalk();
  void startSittingTimer();
  void setTrigger(const std::string& name);
  void showEyelashes(bool on);
  float random01();
  Task sittingTimer(float seconds);
  Task jumpLockout();
  Task blink();

  bool sittingPossible_ = false;
  bool sittingTimerStarted_ = false;
  bool isRunning_ = false;
  std::shared_ptr<InputActionAsset> asset_;
  InputActionMap* charMap_ = nullptr;
  InputActionMap* hmdMap_ = nullptr;
  InputActionMap* rightHandMap_ = nullptr;
  InputActionMap* leftHandMap_ = nullptr;
  Vec3 nextFixedUpdatePosition_{0, 0, 0};
  Vec3 positionLastFrame_{0, 0, 0};
  float movedSinceLastFrame_ = 0;
  uint64_t sittingTask_ = 0;
  std::mt19937 rng_;
};

}  // namespace fp
