// Registration of the XR toolkit's components.
#include "platform/xr/xr_types.h"

#include "platform/core/registry.h"
#include "platform/xr/controller_manager.h"
#include "platform/xr/direct_interactor.h"
#include "platform/xr/grab_interactable.h"
#include "platform/xr/interaction_manager.h"
#include "platform/xr/line_visual.h"
#include "platform/xr/move_providers.h"
#include "platform/xr/ray_interactor.h"
#include "platform/xr/teleportation.h"
#include "platform/xr/tracked_pose_driver.h"
#include "platform/xr/turn_providers.h"
#include "platform/xr/xr_controller.h"
#include "platform/xr/xr_origin.h"

namespace fp {

// Adds the components to r by name and ties setting keys to members through member pointers. The
// second template argument names a base type; bases are added before the types that name them, and
// a derived entry does not repeat its base's keys. The key strings stand apart from the C++ names,
// so renaming a member need not change its key.
void registerXrTypes(Registry& r) {
  // Added by name alone, with no settings or operations.
  r.add<XRInteractionManager>("XRInteractionManager");
  // Hiding the model goes through the method, because writing the field alone would leave the
  // model as it is until the next enable. The input flag can be written directly: refresh tests it
  // at every new read, so a change shows by the next frame.
  r.add<XRController>("XRController")
      .setting("actionAsset", &XRController::actionAsset)
      .setting("actionMap", &XRController::actionMap)
      .setting("actions", &XRController::actions)
      .setting("enableInputTracking", &XRController::enableInputTracking)
      .setting("enableInputActions", &XRController::enableInputActions)
      .setting("model", &XRController::model)
      .setting("hideControllerModel", &XRController::hideControllerModel)
      .opFn("SetHideControllerModel", [](XRController& c, bool hide) { c.setHideControllerModel(hide); })
      .opFn("SetEnableInputActions", [](XRController& c, bool on) { c.enableInputActions = on; });

  // The first/last pairs and the plain entered/exited pairs are separate keys. The simple, grab
  // and teleportation entries below name this type as their base, directly or through another,
  // instead of listing these keys again.
  r.add<XRBaseInteractable>("XRBaseInteractable")
      .setting("interactionManager", &XRBaseInteractable::interactionManager)
      .setting("colliders", &XRBaseInteractable::colliders)
      .setting("interactionLayers", &XRBaseInteractable::interactionLayers)
      .setting("selectMode", &XRBaseInteractable::selectMode)
      .setting("pointerEvents", &XRBaseInteractable::pointerEvents)
      .setting("firstHoverEntered", &XRBaseInteractable::firstHoverEntered)
      .setting("lastHoverExited", &XRBaseInteractable::lastHoverExited)
      .setting("hoverEntered", &XRBaseInteractable::hoverEntered)
      .setting("hoverExited", &XRBaseInteractable::hoverExited)
      .setting("firstSelectEntered", &XRBaseInteractable::firstSelectEntered)
      .setting("lastSelectExited", &XRBaseInteractable::lastSelectExited)
      .setting("selectEntered", &XRBaseInteractable::selectEntered)
      .setting("selectExited", &XRBaseInteractable::selectExited)
      .setting("activated", &XRBaseInteractable::activated)
      .setting("deactivated", &XRBaseInteractable::deactivated);
  // Lists nothing beyond its base; what can be set on it is what XRBaseInteractable lists.
  r.add<XRSimpleInteractable, XRBaseInteractable>("XRSimpleInteractable");
  // The trackPosition and trackRotation keys also occur on TrackedPoseDriver, but they are tied to
  // different members there; setting one does not affect the other.
  r.add<XRGrabInteractable, XRBaseInteractable>("XRGrabInteractable")
      .setting("attachTransform", &XRGrabInteractable::attachTransform)
      .setting("movementType", &XRGrabInteractable::movementType)
      .setting("trackPosition", &XRGrabInteractable::trackPosition)
      .setting("trackRotation", &XRGrabInteractable::trackRotation)
      .setting("throwOnDetach", &XRGrabInteractable::throwOnDetach)
      .setting("throwVelocityScale", &XRGrabInteractable::throwVelocityScale)
      .setting("throwSmoothingDuration", &XRGrabInteractable::throwSmoothingDuration)
      .setting("useDynamicAttach", &XRGrabInteractable::useDynamicAttach)
      .setting("forceGravityOnDetach", &XRGrabInteractable::forceGravityOnDetach);
  // makeRequest is pure virtual, so no object of exactly this class can exist. The entry carries
  // the settings that areas and anchors share. Left alone, the trigger is the select's end and the
  // rig arrives upright.
  r.add<BaseTeleportationInteractable, XRBaseInteractable>("BaseTeleportationInteractable")
      .setting("teleportationProvider", &BaseTeleportationInteractable::teleportationProvider)
      .setting("matchOrientation", &BaseTeleportationInteractable::matchOrientation)
      .setting("teleportTrigger", &BaseTeleportationInteractable::teleportTrigger)
      .setting("teleporting", &BaseTeleportationInteractable::teleporting);
  // Needs no key for a destination, since that comes from where the ray hits.
  r.add<TeleportationArea, BaseTeleportationInteractable>("TeleportationArea");
  // The anchor's constructor changes the inherited matchOrientation to TargetUpAndForward, so the
  // same key starts from another default here than on an area, which keeps WorldSpaceUp. An empty
  // teleportAnchorTransform means the anchor's own node.
  r.add<TeleportationAnchor, BaseTeleportationInteractable>("TeleportationAnchor")
      .setting("teleportAnchorTransform", &TeleportationAnchor::teleportAnchorTransform);

  // SetEnabled calls setEnabled on a base reference, so the one lambda also fits the controller,
  // ray, direct and socket interactors derived from this class.
  r.add<XRBaseInteractor>("XRBaseInteractor")
      .setting("interactionManager", &XRBaseInteractor::interactionManager)
      .setting("interactionLayers", &XRBaseInteractor::interactionLayers)
      .setting("attachTransform", &XRBaseInteractor::attachTransform)
      .setting("allowHover", &XRBaseInteractor::allowHover)
      .setting("allowSelect", &XRBaseInteractor::allowSelect)
      .setting("keepSelectedTargetValid", &XRBaseInteractor::keepSelectedTargetValid)
      .setting("startingSelectedInteractable", &XRBaseInteractor::startingSelectedInteractable)
      .setting("hoverEntered", &XRBaseInteractor::hoverEntered)
      .setting("hoverExited", &XRBaseInteractor::hoverExited)
      .setting("selectEntered", &XRBaseInteractor::selectEntered)
      .setting("selectExited", &XRBaseInteractor::selectExited)
      .opFn("SetEnabled", [](XRBaseInteractor& i, bool on) { i.setEnabled(on); });
  // Sits between the general interactor and the ray and direct ones. The socket interactor names
  // XRBaseInteractor directly, so the controller, haptic and activate keys here are not in its
  // chain.
  r.add<XRBaseControllerInteractor, XRBaseInteractor>("XRBaseControllerInteractor")
      .setting("controller", &XRBaseControllerInteractor::controller)
      .setting("selectActionTrigger", &XRBaseControllerInteractor::selectActionTrigger)
      .setting("playHapticsOnSelectEntered", &XRBaseControllerInteractor::playHapticsOnSelectEntered)
      .setting("hapticSelectEnterIntensity", &XRBaseControllerInteractor::hapticSelectEnterIntensity)
      .setting("hapticSelectEnterDuration", &XRBaseControllerInteractor::hapticSelectEnterDuration)
      .setting("allowActivate", &XRBaseControllerInteractor::allowActivate)
      .setting("allowHoveredActivate", &XRBaseControllerInteractor::allowHoveredActivate)
      .setting("hideControllerOnSelect", &XRBaseControllerInteractor::hideControllerOnSelect);
  // rayOriginTransform is a key of its own, apart from the attachTransform listed for
  // XRBaseInteractor; setting one leaves the other as it is.
  r.add<XRRayInteractor, XRBaseControllerInteractor>("XRRayInteractor")
      .setting("maxRaycastDistance", &XRRayInteractor::maxRaycastDistance)
      .setting("raycastMask", &XRRayInteractor::raycastMask)
      .setting("raycastTriggerInteraction", &XRRayInteractor::raycastTriggerInteraction)
      .setting("useForceGrab", &XRRayInteractor::useForceGrab)
      .setting("enableUIInteraction", &XRRayInteractor::enableUIInteraction)
      .setting("rayOriginTransform", &XRRayInteractor::rayOriginTransform);
  // Has no keys of its own, but its base chain brings in both the controller keys and the general
  // interactor keys.
  r.add<XRDirectInteractor, XRBaseControllerInteractor>("XRDirectInteractor");
  // SetSocketActive writes the same field as the socketActive key and calls no method, so whatever
  // follows from the change depends on code that reads the field.
  r.add<XRSocketInteractor, XRBaseInteractor>("XRSocketInteractor")
      .setting("socketActive", &XRSocketInteractor::socketActive)
      .setting("recycleDelayTime", &XRSocketInteractor::recycleDelayTime)
      .opFn("SetSocketActive", [](XRSocketInteractor& s, bool on) { s.socketActive = on; });
  // Names no base, so the interactor keys above do not belong to it. The override flag and
  // lineLength are separate keys, and setting the length does not set the flag.
  r.add<XRInteractorLineVisual>("XRInteractorLineVisual")
      .setting("lineWidth", &XRInteractorLineVisual::lineWidth)
      .setting("validColorGradient", &XRInteractorLineVisual::validColorGradient)
      .setting("invalidColorGradient", &XRInteractorLineVisual::invalidColorGradient)
      .setting("overrideInteractorLineLength", &XRInteractorLineVisual::overrideInteractorLineLength)
      .setting("lineLength", &XRInteractorLineVisual::lineLength)
      .setting("stopLineAtFirstRaycastHit", &XRInteractorLineVisual::stopLineAtFirstRaycastHit)
      .setting("reticle", &XRInteractorLineVisual::reticle);

  // The two actions are looked up on enable and kept once found, so a new action reference does
  // not replace one already in use. The two track flags are tested at every pose update and take
  // effect at once.
  r.add<TrackedPoseDriver>("TrackedPoseDriver")
      .setting("positionAction", &TrackedPoseDriver::positionAction)
      .setting("rotationAction", &TrackedPoseDriver::rotationAction)
      .setting("trackPosition", &TrackedPoseDriver::trackPosition)
      .setting("trackRotation", &TrackedPoseDriver::trackRotation);
  // The offset and mode keys are read in onStart, so a later change does not move the offset
  // object. With the defaults, NotSpecified and applyCameraYOffset off, the 1.36 of cameraYOffset
  // is not applied; Device mode applies it whatever that flag says.
  r.add<XROrigin>("XROrigin")
      .setting("cameraFloorOffsetObject", &XROrigin::cameraFloorOffsetObject)
      .setting("camera", &XROrigin::camera)
      .setting("cameraYOffset", &XROrigin::cameraYOffset)
      .setting("applyCameraYOffset", &XROrigin::applyCameraYOffset)
      .setting("requestedTrackingOriginMode", &XROrigin::requestedTrackingOriginMode);
  // Its one key is the rig; providers refer to a system through their own system key.
  r.add<LocomotionSystem>("LocomotionSystem").setting("xrOrigin", &LocomotionSystem::xrOrigin);
  // SetEnabled goes through setEnabled on the base reference, so it serves the derived providers
  // too. For a teleportation provider, being disabled also means forgetting its pending request.
  r.add<LocomotionProvider>("LocomotionProvider")
      .setting("system", &LocomotionProvider::system)
      .setting("beginLocomotion", &LocomotionProvider::beginLocomotion)
      .setting("endLocomotion", &LocomotionProvider::endLocomotion)
      .opFn("SetEnabled", [](LocomotionProvider& p, bool on) { p.setEnabled(on); });
  // Just the event is listed: the pending request and the time of the last teleport are private
  // run-time state.
  r.add<TeleportationProvider, LocomotionProvider>("TeleportationProvider").setting("teleported", &TeleportationProvider::teleported);
  // turnAmount is in degrees and debounceTime in seconds: with 45 and 0.5, a stick held sideways
  // turns the rig about 90 degrees per second. The turn around is a fixed 180 degrees, so it has a
  // switch but no amount.
  r.add<SnapTurnProvider, LocomotionProvider>("SnapTurnProvider")
      .setting("leftHandController", &SnapTurnProvider::leftHandController)
      .setting("rightHandController", &SnapTurnProvider::rightHandController)
      .setting("turnAmount", &SnapTurnProvider::turnAmount)
      .setting("debounceTime", &SnapTurnProvider::debounceTime)
      .setting("enableTurnLeftRight", &SnapTurnProvider::enableTurnLeftRight)
      .setting("enableTurnAround", &SnapTurnProvider::enableTurnAround);
  // The hand controller keys are this class's own members, so a rig with both turn providers has
  // to set them on each. turnSpeed is scaled by the stick: 60 at half deflection gives 30 degrees
  // per second.
  r.add<ContinuousTurnProvider, LocomotionProvider>("ContinuousTurnProvider")
      .setting("leftHandController", &ContinuousTurnProvider::leftHandController)
      .setting("rightHandController", &ContinuousTurnProvider::rightHandController)
      .setting("turnSpeed", &ContinuousTurnProvider::turnSpeed);
  // The movement direction has one key per hand, so the two hands can be set differently.
  r.add<DynamicMoveProvider, LocomotionProvider>("DynamicMoveProvider")
      .setting("leftHandController", &DynamicMoveProvider::leftHandController)
      .setting("rightHandController", &DynamicMoveProvider::rightHandController)
      .setting("moveSpeed", &DynamicMoveProvider::moveSpeed)
      .setting("enableStrafe", &DynamicMoveProvider::enableStrafe)
      .setting("enableFly", &DynamicMoveProvider::enableFly)
      .setting("useGravity", &DynamicMoveProvider::useGravity)
      .setting("headTransform", &DynamicMoveProvider::headTransform)
      .setting("leftHandMovementDirection", &DynamicMoveProvider::leftHandMovementDirection)
      .setting("rightHandMovementDirection", &DynamicMoveProvider::rightHandMovementDirection);
  // The three free-movement flags are separate, one per axis. useGravity is a different member
  // from the one on DynamicMoveProvider, so a rig that uses both has two values to keep in step.
  r.add<TwoHandedGrabMoveProvider, LocomotionProvider>("TwoHandedGrabMoveProvider")
      .setting("leftHandController", &TwoHandedGrabMoveProvider::leftHandController)
      .setting("rightHandController", &TwoHandedGrabMoveProvider::rightHandController)
      .setting("moveFactor", &TwoHandedGrabMoveProvider::moveFactor)
      .setting("requireTwoHandsForTranslation", &TwoHandedGrabMoveProvider::requireTwoHandsForTranslation)
      .setting("enableRotation", &TwoHandedGrabMoveProvider::enableRotation)
      .setting("enableScaling", &TwoHandedGrabMoveProvider::enableScaling)
      .setting("minimumScale", &TwoHandedGrabMoveProvider::minimumScale)
      .setting("maximumScale", &TwoHandedGrabMoveProvider::maximumScale)
      .setting("enableFreeXMovement", &TwoHandedGrabMoveProvider::enableFreeXMovement)
      .setting("enableFreeYMovement", &TwoHandedGrabMoveProvider::enableFreeYMovement)
      .setting("enableFreeZMovement", &TwoHandedGrabMoveProvider::enableFreeZMovement)
      .setting("useGravity", &TwoHandedGrabMoveProvider::useGravity);
  // The teleport mode is no setting here: it is reached through the operation, which calls
  // setTeleportMode. The two keys name the objects for the base and the teleport controller.
  r.add<XRControllerManager>("XRControllerManager")
      .setting("baseControllerGameObject", &XRControllerManager::baseControllerGameObject)
      .setting("teleportControllerGameObject", &XRControllerManager::teleportControllerGameObject)
      .opFn("SetTeleportMode", [](XRControllerManager& m, bool on) { m.setTeleportMode(on); });
}

}  // namespace fp
