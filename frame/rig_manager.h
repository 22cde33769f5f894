// RigManager: decides at start which of the scene's three rigs is live (headset,
// desktop or touch), publishes it as activeRig and activeCamera, and wires the mode's
// input: the left hand's "Help" action in headset mode; the desktop or touch camera
// controls and the desktop command keys otherwise. It also tells each hand's tool host
// which host, node and controller belong to the other hand.
//
// It lives on the managers node (tag "Important"); other components find it there and
// read activeRig, activeCamera and deviceType. It references, but does not own, the rigs,
// cameras, hands, windows and its sibling components. The tool hosts and XR controllers
// are held as plain component references so that any component type can serve. The
// state dump gains a "rig" section with the device mode, the live rig and camera, and
// the player input's current map. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "course/tool_host.h"
#include "course/types.h"
#include "platform/core/component.h"
#include "platform/core/interface_ref.h"
#include "platform/core/ref.h"
#include "platform/core/subscription.h"
#include "platform/input/input_refs.h"

namespace fp {

class Camera;
class DesktopPlayerManager;
class WindowSwitch;
class InputActionAsset;
class MainSettings;
class Node;
class Registry;
class SwitchInputActions;

class RigManager : public Component, public HandToolHosts {
 public:
  // ---- settings (from the scene; any may be missing)
  Ref<Node> XRRig, DesktopRig, MobileRig;
  Ref<Node> LeftHandControllerTransform, RightHandControllerTransform;
  Ref<Component> LeftHandToolHandler, RightHandToolHandler;  // the hands' tool hosts
  Ref<Component> LeftHandController, RightHandController;    // the hands' XR controllers
  Ref<Camera> XRCamera, DesktopCamera, MobileCamera;
  Ref<MainSettings> mainSettings;
  Ref<SwitchInputActions> switchInputActions;
  Ref<DesktopPlayerManager> desktopPlayerManager;
  InputActionAssetRef actionAsset{"MyXRI Input Actions"};  // holds "XRI LeftHand"
  InterfaceRef<WindowSwitch> HelpWindow;

  // ---- state, for everybody else
  MyDeviceType deviceType = MyDeviceType::XR;
  Ref<Node> activeRig;
  Ref<Camera> activeCamera;

  // Takes the device mode, shows the matching rig and wires the mode's input. Runs when
  // the manager is created; running it again gives the same result.
  void Init();

  // The other hand's tool host: the left one for the right one, else the right one.
  Component* OffHandToolHandler(const Component* toolHandler) const;
  // The node of that other tool host (nullptr when it is missing).
  Node* OffHandToolHandlerTransform(const Component* toolHandler) const;
  // The other hand's controller node: the left one for the right one, else the right.
  Node* OffHandTransform(const Node* controllerTransform) const;
  // The other hand's controller: the left one for the right one, else the right one.
  Component* OffHandController(const Component* controller) const;

  // LeftHandToolHandler or RightHandToolHandler (for the hand menu's entries).
  Component* toolHostOf(Hand hand) const override {
    return hand == Hand::Right ? RightHandToolHandler.get() : LeftHandToolHandler.get();
  }

  // Toggles the help window (the left hand's "Help" in headset mode).
  void HelpToolWindow();

  // The asset to bind from instead of the input system's shared one (tests, tools).
  void setActionAsset(std::shared_ptr<InputActionAsset> asset) { asset_ = std::move(asset); }
  // True while the left hand's "Help" action is bound.
  bool helpBound() const { return static_cast<bool>(helpBinding_); }

  // The "rig" section of the state dump.
  nlohmann::json rigState() const;
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;

 private:
  void applyRig(Node* rig, Camera* camera, bool headset);
  void bindHelp();

  std::shared_ptr<InputActionAsset> asset_;
  Subscription helpBinding_;
};

// Registers "RigManager" with its settings and operations.
void registerRigManager(Registry& r);

}  // namespace fp
