// DebugTool: not a hand's tool but a helper for trying out scene actions with controller
// buttons. It binds two named actions, each of a chosen hand ("XRI RightHand" or
// "XRI LeftHand"), to two bindable events: starting the first action invokes event1,
// starting the second invokes event2. An action the asset does not have is skipped with
// a warning. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "course/types.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/input/input_refs.h"

namespace fp {

class InputActionAsset;
class Registry;

class DebugTool : public Component {
 public:
  // ---- settings
  InputActionAssetRef actionAsset{"MyXRI Input Actions"};
  Hand hand1 = Hand::Right, hand2 = Hand::Right;
  std::string actionName1, actionName2;
  Event<> event1, event2;

  // Input callbacks.
  void UseTool1();
  void UseTool2();

  // The asset to bind from instead of the input system's shared one (tests).
  void setActionAsset(std::shared_ptr<InputActionAsset> asset) { asset_ = std::move(asset); }

 protected:
  void onCreate() override;

 private:
  void bind(Hand hand, const std::string& action, void (DebugTool::*handler)());
  std::shared_ptr<InputActionAsset> asset_;
};

void registerDebugTool(Registry& r);

}  // namespace fp
