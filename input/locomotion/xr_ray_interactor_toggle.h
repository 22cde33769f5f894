// XRRayInteractorToggle: switches one hand between its teleport controller and its base
// (select) controller while the referenced action is held, and colours the base rays
// visible or invisible. The switch takes effect after the per-frame updates of the frame
// in which the action started or was cancelled.
//
// The teleportation provider follows the mode: on in teleport mode, off in base mode, so
// the base rays cannot teleport through the teleport areas and a teleport released at
// the end of teleport mode is still carried out in that frame.
//
// References are not owned. Main thread only.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/input/input_refs.h"
#include "platform/xr/line_visual.h"

namespace fp {

class InputActionAsset;
class Registry;
class TeleportationProvider;
class XRController;
class XRRayInteractor;

class XRRayInteractorToggle : public Component {
 public:
  // ---- settings
  InputActionReference activateReference;
  Ref<XRController> TeleportController;
  Ref<XRController> BaseController;
  Ref<XRController> offHandBaseController;
  Ref<TeleportationProvider> teleportationProvider;
  bool interactionLineVisualsVisible = true;
  LineGradient invalidColorGradientVisible{{1, 0, 0, 1}, {1, 0, 0, 1}};
  LineGradient invalidColorGradientInVisible{{1, 0, 0, 0}, {1, 0, 0, 0}};
  LineGradient validColorGradientVisible{{1, 1, 1, 1}, {1, 1, 1, 1}};
  LineGradient validColorGradientInVisible{{1, 1, 1, 0}, {1, 1, 1, 0}};

  // ---- state
  bool teleportEnabled = false;

  // The referenced action started (true) or was cancelled (false).
  void ActivateTeleport(bool started);
  void SetInteractionLineVisibilty(bool visible);
  void ToggleInteractionLineVisibilty();
  void SetTeleportController(bool on);
  void SetBaseController(bool on);
  void applyLineColours();

  void setActionAsset(std::shared_ptr<InputActionAsset> asset) { asset_ = std::move(asset); }
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;
  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate(float dt) override;

 private:
  void findParts();
  void switchController(XRController* c, XRRayInteractor* ray, XRInteractorLineVisual* line, bool on);
  Ref<XRRayInteractor> teleportRay_, baseRay_, offHandRay_;
  Ref<XRInteractorLineVisual> teleportLine_, baseLine_, offHandLine_;
  std::shared_ptr<InputActionAsset> asset_;
  Subscription started_, canceled_;
  bool applied_ = false;  // the teleport mode last switched to
};

void registerXRRayInteractorToggle(Registry& r);

}  // namespace fp
