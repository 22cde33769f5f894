// ToolHandler: one hand's tool host. It creates the chosen tool from its template under
// the hand, hands it use and stop-using as the hand's trigger ("Activate") goes down and
// up, hides or shows the hand's controller model while the tool is held, creates a
// companion tool in the other hand when the tool asks for one (AddOffhandTool), and
// removes the tool again. While a tool is held the object menu is switched off.
//
// Ownership: the host owns the tools it made from templates (currentTool, offHandTool);
// a tool handed over by an inventory folder stays the folder's until the host deletes it.
// Whatever way a tool goes (removed here, destroyed by someone else, or the host itself
// removed), the host drops it once: its companion goes with it, the controller models
// come back and the other hand no longer uses a companion that is gone.
//
// Input, bound when the host first becomes active, in "XRI RightHand" for the right
// hand, else "XRI LeftHand": "Activate" (started, cancelled), "AddTool", "DeleteTool",
// "ReactivateTool". Main thread only.
#pragma once

#include <memory>

#include "course/tool_host.h"
#include "course/types.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/input/input_refs.h"

namespace fp {

class DigitalTool;
class InputActionAsset;
class Node;
class ObjectManager;
class Registry;
class RigManager;
class XRController;

class ToolHandler : public Component, public ToolHost {
 public:
  // ---- settings
  InputActionAssetRef actionAsset{"MyXRI Input Actions"};
  Ref<XRController> xRBaseController;     // this hand's controller
  Ref<Node> ControllerModelParent;        // this hand's controller model
  Ref<Node> offHandControllerModelParent;  // the other hand's controller model
  Hand hand = Hand::Left;
  Ref<DigitalTool> digitalTool;           // the tool in use (may be preset)
  Ref<Node> digitalToolPivot;             // parent handed to this hand's tools
  Ref<Node> offHandDigitalToolPivot;      // parent handed to companion tools
  Ref<RigManager> rigManager;
  Ref<ObjectManager> objectManager;
  TemplateRef debugTool;                  // made by "AddTool"
  Ref<Component> toolAudioSource;         // plays the tools' use sounds (OneShotAudio)

  // ---- state
  Ref<Node> currentTool;                  // tool made from a template, or none
  Ref<Node> offHandTool;                  // the companion's node, or none
  Ref<DigitalTool> offHanddigitalTool;    // the companion
  TemplateRef lastTool;                   // the template last activated

  // Creates a tool from `toolTemplate` under this host and holds it (hand menu).
  void ActivateTool(const TemplateRef& toolTemplate) override;
  // Holds an existing tool component (inventory folder).
  void ActivateTool(DigitalTool* tool);
  // Removes the held tool and its companion.
  void DeActivateTool();
  // Hides the held tool while the hand menu is open; ShowTool shows it again.
  void HideTool() override;
  void ShowTool() override;
  // Controller model visibility for the held tool and for its companion.
  void ShowHandController(bool show);
  void ShowOffHandController(bool show);

  // Input handlers. UseTool: trigger down (`pressed`) or up.
  void UseTool(bool pressed);
  void ActivateToolDebug();
  void DeActivateToolDebug();
  void ReActivateTool();
  void StopUsingTool();

  // The tool in use when there is one that is not gone, else nullptr.
  DigitalTool* heldTool() const;
  // The companion when it is not gone, else nullptr.
  DigitalTool* heldCompanion() const;
  // The other hand's host (from the rig manager), never this one.
  ToolHandler* offHandHost();

  // Plays a tool's clip on toolAudioSource (when it can play).
  void playOneShot(const AssetRef& clip);
  // Called by a tool that is being destroyed.
  void toolDestroyed(DigitalTool& tool);
  // The asset to bind from instead of the input system's shared one (tests, tools).
  void setActionAsset(std::shared_ptr<InputActionAsset> asset) { asset_ = std::move(asset); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;
  void onDestroy() override;

 private:
  void bindInput();
  void setObjectMenuPossible(bool possible);
  // Steps 3 to 6 of activating a template: make, hold and initialise it and its companion.
  void createTool(const TemplateRef& toolTemplate);
  void createCompanion(Node& toolNode, DigitalTool& tool);
  // Destroys the companion (no DeleteTool) and hands the other hand back its own state.
  void dropCompanion();
  XRController* offHandController();
  // When this hand holds the other hand's companion, removes the other hand's tool pair.
  void releaseBorrowedCompanion();

  std::shared_ptr<InputActionAsset> asset_;
};

void registerToolHandler(Registry& r);

}  // namespace fp
