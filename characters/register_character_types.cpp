/*
 * Describes the character classes to the registry: each gets a type name, keys for its fields and,
 * where it has them, names for the methods that can be called as ops. The work is split into four
 * local functions, and the one public function at the end runs them in turn. Nothing is created
 * here and no character logic runs; the calls hand over names and pointers to members. The link
 * between a key and its member exists only in these lists, so a change to a class usually needs a
 * matching change here.
 */
#include "characters/register_character_types.h"

#include "characters/char.h"
#include "characters/char_2d.h"
#include "characters/char_3d.h"
#include "characters/character_controller_2d.h"
#include "characters/movefox.h"
#include "characters/position_eye_2d.h"
#include "characters/send_hase_animation_events.h"
#include "characters/way_point.h"
#include "frame/rig_manager.h"
#include "lessons/point_of_interest.h"
#include "platform/core/registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphic.h"
#include "platform/xr/interactable.h"

namespace fp {

namespace {

// Four keys differ from their members, which end in an underscore: "speechPivot",
// "speechbubbleFont", "speechBubbleColor" and "speechBubbleTextColor". Keep the keys as they are
// when renaming the members. The pointers are taken in a free function, so these members have to
// stay accessible from outside the class hierarchy.
void registerChar(Registry& r) {
  // Besides configuration, the list binds fields such as isMoving, newTargetSet and distance, so
  // their keys are as much a part of the data format as the speeds are. Changing the type of such
  // a field changes what its key accepts.
  r.add<Char>("Char")
      .setting("speechPivot", &Char::speechPivot_)
      .setting("speechbubbleFont", &Char::speechbubbleFont_)
      .setting("SpeechBubbleLookAtCam", &Char::SpeechBubbleLookAtCam)
      .setting("speechBubbleColor", &Char::speechBubbleColor_)
      .setting("speechBubbleTextColor", &Char::speechBubbleTextColor_)
      .setting("OnCharacterTargetReached", &Char::OnCharacterTargetReached)
      .setting("OnMovementStarted", &Char::OnMovementStarted)
      .setting("OnMovementStopped", &Char::OnMovementStopped)
      .setting("OnMovementNotPossible", &Char::OnMovementNotPossible)
      .setting("targetPosition", &Char::targetPosition)
      .setting("targetTransform", &Char::targetTransform)
      .setting("AnimationMovementSpeedFactor", &Char::AnimationMovementSpeedFactor)
      .setting("CharacterMovementSpeed", &Char::CharacterMovementSpeed)
      .setting("characterAnimator", &Char::characterAnimator)
      .setting("isMoving", &Char::isMoving)
      .setting("newTargetSet", &Char::newTargetSet)
      .setting("isLookingInRightDirection", &Char::isLookingInRightDirection)
      .setting("LookingActive", &Char::LookingActive)
      .setting("distance", &Char::distance)
      .setting("isWaiting", &Char::isWaiting)
      .setting("ErrorSpeed", &Char::ErrorSpeed)
      .setting("pointOfInterest", &Char::pointOfInterest)
      .setting("charactersAudioSource", &Char::charactersAudioSource)
      .op("MoveTo", &Char::MoveTo)
      .op("PlayOneShot", &Char::PlayOneShot);
}

// Lists only what Char3D adds. The keys of Char, such as "targetPosition" or
// "CharacterMovementSpeed", are not repeated; the second template argument names Char as the base
// instead.
void registerChar3D(Registry& r) {
  // Two keys differ only in their endings, "triggerAnimation" and "triggeredAnimation", and each
  // goes to its own member; take care not to swap them when editing.
  r.add<Char3D, Char>("Char3D")
      .setting("navMeshAgent", &Char3D::navMeshAgent)
      .setting("useNavMeshAgent", &Char3D::useNavMeshAgent)
      .setting("animationTriggerPropabilies", &Char3D::animationTriggerPropabilies)
      .setting("idle", &Char3D::idle)
      .setting("returnToIdle", &Char3D::returnToIdle)
      .setting("alternativeToIdle", &Char3D::alternativeToIdle)
      .setting("idleAnimation", &Char3D::idleAnimation)
      .setting("currentAnimationIndex", &Char3D::currentAnimationIndex)
      .setting("targetReached", &Char3D::targetReached)
      .setting("rotating", &Char3D::rotating)
      .setting("rotatingStarted", &Char3D::rotatingStarted)
      .setting("OnRotatingRight", &Char3D::OnRotatingRight)
      .setting("OnRotatingLeft", &Char3D::OnRotatingLeft)
      .setting("triggerAnimation", &Char3D::triggerAnimation)
      .setting("triggeredAnimation", &Char3D::triggeredAnimation)
      .setting("triggeredAnimator", &Char3D::triggeredAnimator)
      .setting("OnAnimationStarted", &Char3D::OnAnimationStarted)
      .setting("OnAnimationEnded", &Char3D::OnAnimationEnded)
      .op("PlayAnimation", &Char3D::PlayAnimation)
      .op("ReturnToIdleAnimation", &Char3D::ReturnToIdleAnimation)
      .op("SetAlternativeIdle", &Char3D::SetAlternativeIdle)
      .op("SetToDefaultIdle", &Char3D::SetToDefaultIdle)
      .op("SetIdleAnimation", &Char3D::SetIdleAnimation)
      .op("SetToNormalSpeed", &Char3D::SetToNormalSpeed);
}

// The alias keeps the long list readable; the registered type name is still "Char2D". As with
// Char3D, Char is named as the base and its settings are not listed again.
void registerChar2D(Registry& r) {
  using C = Char2D;
  // "MoveTo" appears here as well as in the list of Char, this time with the pointer taken through
  // Char2D. StartJump goes through a lambda that calls it with no arguments, because a plain
  // member pointer carries the full parameter list and cannot fill in default arguments. Several
  // keys keep unusual spellings, such as "CharactersRigigbody", "isKinematik" and
  // "SetPlayerCanControlCHaracter"; they match the members, and correcting one side alone would
  // either fail to build or change the key.
  r.add<C, Char>("Char2D")
      .setting("movementVector", &C::movementVector)
      .setting("horizontalSpeed", &C::horizontalSpeed)
      .setting("CharactersRigigbody", &C::CharactersRigigbody)
      .setting("playerCanControlCharacter", &C::playerCanControlCharacter)
      .setting("canControlIndicator", &C::canControlIndicator)
      .setting("playerCanControlCharacterGeneral", &C::playerCanControlCharacterGeneral)
      .setting("jumped", &C::jumped)
      .setting("isGrounded", &C::isGrounded)
      .setting("isKinematik", &C::isKinematik)
      .setting("jumpVector", &C::jumpVector)
      .setting("jumpVectorComputerControlled", &C::jumpVectorComputerControlled)
      .setting("GroundedRayOrigins", &C::GroundedRayOrigins)
      .setting("RayDistance", &C::RayDistance)
      .setting("maximumVelocity", &C::maximumVelocity)
      .setting("RaycastLayermask", &C::RaycastLayermask)
      .setting("right", &C::right)
      .setting("left", &C::left)
      .setting("jumpingAnimationTrigger", &C::jumpingAnimationTrigger)
      .setting("movingAnimationTrigger", &C::movingAnimationTrigger)
      .setting("turnAnimationtrigger", &C::turnAnimationtrigger)
      .setting("standUpAndTurnAnimationtrigger", &C::standUpAndTurnAnimationtrigger)
      .setting("standUpAnimationTrigger", &C::standUpAnimationTrigger)
      .setting("sitDownAnimationTrigger", &C::sitDownAnimationTrigger)
      .setting("stopAnimationTrigger", &C::stopAnimationTrigger)
      .setting("moveAnimationSpeed", &C::moveAnimationSpeed)
      .setting("characterFacingLeft", &C::characterFacingLeft)
      .setting("isStanding", &C::isStanding)
      .setting("isSitting", &C::isSitting)
      .setting("sittingAfterSeconds", &C::sittingAfterSeconds)
      .setting("sittingPropability", &C::sittingPropability)
      .setting("dragOnGround", &C::dragOnGround)
      .setting("stopMovement", &C::stopMovement)
      .setting("ActionAsset", &C::ActionAsset)
      .setting("InterractorForPlayerControlActivation", &C::InterractorForPlayerControlActivation)
      .setting("currentVelocity", &C::currentVelocity)
      .setting("blinkingEyePossible", &C::blinkingEyePossible)
      .setting("blinkPossibility", &C::blinkPossibility)
      .setting("closedEyeDuration", &C::closedEyeDuration)
      .setting("EyeClosed", &C::EyeClosed)
      .setting("blinkAudioClip", &C::blinkAudioClip)
      .setting("Eyelashes", &C::Eyelashes)
      .setting("LocalConstraints", &C::LocalConstraints)
      .setting("positionEye2D", &C::positionEye2D)
      .setting("controlCharacterByScript", &C::controlCharacterByScript)
      .setting("turningFinished", &C::turningFinished)
      .setting("randomSeed", &C::randomSeed)
      .op("MoveTo", &C::MoveTo)
      .op("OnMove", &C::OnMove)
      .opFn("StartJump", [](C& c) { c.StartJump(); })
      .op("Jump", &C::Jump)
      .op("ExitCanControlCharacter", &C::ExitCanControlCharacter)
      .op("SetPlayerCanControlCHaracter", &C::SetPlayerCanControlCHaracter)
      .op("SetPlayerCanControlCharacterGeneral", &C::SetPlayerCanControlCharacterGeneral)
      .op("SetIsKinematic", &C::SetIsKinematic)
      .op("SetIsStandingTrue", &C::SetIsStandingTrue)
      .op("SetIsStandingFalse", &C::SetIsStandingFalse)
      .op("SetIsMovingTrue", &C::SetIsMovingTrue)
      .op("SetIsMovingFalse", &C::SetIsMovingFalse)
      .op("SetIsSittingTrue", &C::SetIsSittingTrue)
      .op("SetIsSittingFalse", &C::SetIsSittingFalse)
      .op("TurningRightFinished", &C::TurningRightFinished)
      .op("TurningLeftFinished", &C::TurningLeftFinished);
}

// Gathers the smaller types, none of which names a base here. Each alias is declared just before
// the list that uses it, and all of them end with this function.
void registerHelpers(Registry& r) {
  // LookAt is the one field bound for WayPoint. The four names passed to ignores have no member
  // behind them in this list, so a value given for one of them has no field to go to.
  r.add<WayPoint>("WayPoint").setting("LookAt", &WayPoint::LookAt).ignores({"gizmoSize", "ViewlineLength", "footMesh", "achse"});
  using S = SendHaseAnimationEvents;
  // These eight op names are the same as eight of the ops on Char2D, so a binding such as
  // "SetIsSittingTrue" can be aimed at either component. Keep the two lists in step when an op is
  // renamed or added.
  r.add<S>("SendHaseAnimationEvents")
      .setting("haseChar2D", &S::haseChar2D)
      .op("SetIsStandingTrue", &S::SetIsStandingTrue)
      .op("SetIsStandingFalse", &S::SetIsStandingFalse)
      .op("SetIsMovingTrue", &S::SetIsMovingTrue)
      .op("SetIsMovingFalse", &S::SetIsMovingFalse)
      .op("SetIsSittingTrue", &S::SetIsSittingTrue)
      .op("SetIsSittingFalse", &S::SetIsSittingFalse)
      .op("TurningRightFinished", &S::TurningRightFinished)
      .op("TurningLeftFinished", &S::TurningLeftFinished);
  using E = PositionEye2D;
  // A value given for "target" lasts only until the component starts, because onStart replaces it
  // with SpectatorCam or CharToLookAt, depending on lookAtChar. "SpectatorCam" is likewise
  // replaced when the rig manager has an active camera. "UpdateEyePosition" also runs on each
  // update, so calling it as an op adds one more step of 5 % in that frame.
  r.add<E>("PositionEye2D")
      .setting("target", &E::target)
      .setting("SpectatorCam", &E::SpectatorCam)
      .setting("rigManager", &E::rigManager)
      .setting("leftEye", &E::leftEye)
      .setting("rightEye", &E::rightEye)
      .setting("leftEyePostion", &E::leftEyePostion)
      .setting("rightEyePostion", &E::rightEyePostion)
      .setting("clampValues", &E::clampValues)
      .setting("CharToLookAt", &E::CharToLookAt)
      .setting("lookAtChar", &E::lookAtChar)
      .ignores({"Augendeckel", "openEyeTex2D", "closedEyeTex2D", "openEyeTex", "closedEyeTex", "closedTime", "openTimeMin",
                "openTimeMax"})
      .op("ToggleEyeTarget", &E::ToggleEyeTarget)
      .op("UpdateEyePosition", &E::UpdateEyePosition);
  using K = CharacterController2D;
  // The key "istruning" follows the member's spelling. "speed" and "defaultspeed" are separate
  // fields, each with its own key.
  r.add<K>("CharacterController2D")
      .setting("RiBo", &K::RiBo)
      .setting("foot", &K::foot)
      .setting("speed", &K::speed)
      .setting("animator", &K::animator)
      .setting("horizontalMove", &K::horizontalMove)
      .setting("defaultspeed", &K::defaultspeed)
      .setting("istruning", &K::istruning)
      .op("StartMovement", &K::StartMovement)
      .op("StopMovement", &K::StopMovement);
  // No ops are listed, since movefox reads the keyboard itself. Leaving out "charController" makes
  // it walk its own node, and leaving out "groundMask" lets the ground ray test every layer. The
  // reach of that ray is a compile-time constant and has no key.
  r.add<movefox>("movefox")
      .setting("animator", &movefox::animator)
      .setting("speed", &movefox::speed)
      .setting("charController", &movefox::charController)
      .setting("groundMask", &movefox::groundMask);
}

}  // namespace

// The only function here visible to other source files; the four above sit in an unnamed
// namespace. A new character type needs its own add call in one of them, or a new function called
// from here.
void registerCharacterTypes(Registry& r) {
  // Char goes first, ahead of the two types that name it as their base; keep that order when
  // adding further derived types.
  registerChar(r);
  registerChar3D(r);
  registerChar2D(r);
  registerHelpers(r);
}

}  // namespace fp
