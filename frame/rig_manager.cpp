/*
 * Turns the global device type into one live rig and camera and the input that goes with them.
 * Creation runs Init, which first finds the settings store, then lets applyRig publish and switch
 * the rigs, and last wires the input: the help action for the headset, camera and keyboard
 * controls otherwise. The off-hand lookups only compare references and do not depend on the mode.
 * The two dump methods report the resulting state.
 */
#include "frame/rig_manager.h"

#include <nlohmann/json.hpp>

#include "course/types.h"
#include "frame/desktop_player_manager.h"
#include "frame/global_variables.h"
#include "frame/main_settings.h"
#include "frame/managers_lookup.h"
#include "frame/switch_input_actions.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_action.h"
#include "platform/render/camera.h"
#include "course/window_switch.h"

namespace fp {

void RigManager::onCreate() {
  if (World* w = world()) {
    // The section may be asked for after this component is gone, so it captures a reference
    // instead of this and reports null once that no longer resolves.
    w->addDumpSection("rig", [self = refAs<RigManager>()]() -> nlohmann::json {
      if (RigManager* m = self.get()) return m->rigState();
      return nullptr;
    });
  }
  Init();
}

void RigManager::Init() {
  deviceType = GlobalVariables::deviceType;
  // Must come before applyRig, which writes the headset flag into these settings.
  fromManagers(mainSettings, world());
  switch (deviceType) {
    case MyDeviceType::XR:
      applyRig(XRRig.get(), XRCamera.get(), true);
      bindHelp();
      break;
    case MyDeviceType::Desktop:
    case MyDeviceType::Mobile: {
      // Touch and desktop differ only in the rig and camera published and in the flag given to
      // SetCamera. For Mobile, activeRig is MobileRig, both non-headset rigs are shown and only
      // MobileCamera stays enabled.
      const bool mobile = deviceType == MyDeviceType::Mobile;
      if (mobile)
        applyRig(MobileRig.get(), MobileCamera.get(), false);
      else
        applyRig(DesktopRig.get(), DesktopCamera.get(), false);
      // Drops a binding left by an earlier Init in headset mode, so the help action no longer
      // toggles the window here.
      helpBinding_.reset();
      if (SwitchInputActions* s = switchInputActions.get()) s->SetCamera(mobile);
      // The keyboard commands stay available on touch devices too.
      if (DesktopPlayerManager* d = desktopPlayerManager.get()) d->InitDesktopControls();
      break;
    }
  }
}

// A missing rig or camera leaves its published reference empty, so readers must test it. With no
// camera given, none of the three matches in the loop below and all are disabled.
void RigManager::applyRig(Node* rig, Camera* camera, bool headset) {
  activeRig = rig ? rig->ref() : Ref<Node>();
  activeCamera = camera ? camera->refAs<Camera>() : Ref<Camera>();
  if (MainSettings* s = mainSettings.get()) s->isXR = headset;
  if (Node* n = DesktopRig.get()) n->setActive(!headset);
  if (Node* n = MobileRig.get()) n->setActive(!headset);
  if (Node* n = XRRig.get()) n->setActive(headset);
  // The desktop and touch rigs are both shown outside headset mode; only the live camera
  // draws, so the screen shows the view that the live controls move.
  for (Camera* c : {XRCamera.get(), DesktopCamera.get(), MobileCamera.get()})
    if (c) c->setEnabled(c == camera);
}

void RigManager::bindHelp() {
  // Released before anything can return early, so helpBound is true only after a successful bind.
  // It also keeps a second Init from leaving two handlers, which would toggle the window twice per
  // press.
  helpBinding_.reset();
  // An asset given through setActionAsset, or found by an earlier call, is kept; the lookup by
  // name runs only while there is none.
  if (!asset_ && world()) asset_ = resolveInputAsset(*world(), actionAsset);
  if (!asset_) {
    log().warning("RigManager: no action asset '" + actionAsset.name + "'; the help button stays unbound");
    return;
  }
  InputAction* help = asset_->findAction("XRI LeftHand", "Help");
  if (!help) return;  // the asset has logged what is missing
  help->enable();
  // The handler captures this, so its subscription is held as a member and ends with the manager.
  helpBinding_ = help->onStarted([this](const InputCallbackContext&) { HelpToolWindow(); });
}

void RigManager::HelpToolWindow() {
  if (WindowSwitch* w = HelpWindow.get()) w->ToggleWindow();
}

// Compares by identity with the right host only, so the left host, an unknown one or null gives
// the right one. If the right reference is itself empty, null matches it and gives the left one.
Component* RigManager::OffHandToolHandler(const Component* toolHandler) const {
  return toolHandler == RightHandToolHandler.get() ? LeftHandToolHandler.get() : RightHandToolHandler.get();
}

Node* RigManager::OffHandToolHandlerTransform(const Component* toolHandler) const {
  Component* other = OffHandToolHandler(toolHandler);
  return other ? other->node() : nullptr;
}

Node* RigManager::OffHandTransform(const Node* controllerTransform) const {
  return controllerTransform == RightHandControllerTransform.get() ? LeftHandControllerTransform.get()
                                                                   : RightHandControllerTransform.get();
}

Component* RigManager::OffHandController(const Component* controller) const {
  return controller == RightHandController.get() ? LeftHandController.get() : RightHandController.get();
}

// Whatever is missing appears as JSON null, not as an empty string, so the keys are the same in
// each mode. An empty map name counts as missing too.
nlohmann::json RigManager::rigState() const {
  nlohmann::json j;
  j["deviceMode"] = std::string(deviceTypeName(deviceType));
  const Node* rig = activeRig.get();
  j["activeRig"] = rig ? nlohmann::json(rig->path()) : nlohmann::json(nullptr);
  const Camera* cam = activeCamera.get();
  j["activeCamera"] = cam && cam->node() ? nlohmann::json(cam->node()->path()) : nlohmann::json(nullptr);
  const SwitchInputActions* s = switchInputActions.get();
  const std::string map = s ? s->currentMapName() : std::string();
  j["currentMap"] = map.empty() ? nlohmann::json(nullptr) : nlohmann::json(map);
  return j;
}

void RigManager::dumpState(nlohmann::json& out) const {
  out["deviceType"] = std::string(deviceTypeName(deviceType));
  out["helpBound"] = helpBound();
}

// The device type and the active rig and camera are not offered as settings, because Init
// overwrites them from the global device type.
void registerRigManager(Registry& r) {
  r.add<RigManager>("RigManager")
      .setting("XRRig", &RigManager::XRRig)
      .setting("DesktopRig", &RigManager::DesktopRig)
      .setting("MobileRig", &RigManager::MobileRig)
      .setting("LeftHandControllerTransform", &RigManager::LeftHandControllerTransform)
      .setting("RightHandControllerTransform", &RigManager::RightHandControllerTransform)
      .setting("LeftHandToolHandler", &RigManager::LeftHandToolHandler)
      .setting("RightHandToolHandler", &RigManager::RightHandToolHandler)
      .setting("LeftHandController", &RigManager::LeftHandController)
      .setting("RightHandController", &RigManager::RightHandController)
      .setting("XRCamera", &RigManager::XRCamera)
      .setting("DesktopCamera", &RigManager::DesktopCamera)
      .setting("MobileCamera", &RigManager::MobileCamera)
      .setting("mainSettings", &RigManager::mainSettings)
      .setting("switchInputActions", &RigManager::switchInputActions)
      .setting("desktopPlayerManager", &RigManager::desktopPlayerManager)
      .setting("actionAsset", &RigManager::actionAsset)
      .setting("HelpWindow", &RigManager::HelpWindow)
      .op("Init", &RigManager::Init)
      .op("HelpToolWindow", &RigManager::HelpToolWindow);
}

}  // namespace fp
