// ActionControllerInput: a controller's state read from the actions of one action map
// ("XRI LeftHand" of "MyXRI Input Actions"), so XR controllers run with OpenXR, the
// simulated device and the keyboard bindings alike. Actions left empty or missing from
// the map read as at rest. Keeps the asset alive while it exists. Main thread only.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/input/input_action.h"
#include "platform/xr/controller_state.h"

namespace fp {

struct ControllerActionNames {
  std::string position = "Position";
  std::string rotation = "Rotation";
  std::string select = "Select";
  std::string selectValue = "Select Value";
  std::string activate = "Activate";
  std::string activateValue = "Activate Value";
  std::string uiPress = "UI Press";
  std::string teleportMode = "Teleport Mode Activate";
  std::string turn = "Turn";
  std::string move = "Move";
  std::string grabMove = "Grab Move";
  std::string translateAnchor = "Translate Anchor";
  std::string rotateAnchor = "Rotate Anchor";
  std::string haptic = "Haptic Device";
};

// In a scene file: an object naming only the actions that differ ({"select": "Teleport Select"}).
void to_json(nlohmann::json& j, const ControllerActionNames& n);
void from_json(const nlohmann::json& j, ControllerActionNames& n);

class ActionControllerInput : public ControllerInput {
 public:
  ActionControllerInput(std::shared_ptr<InputActionAsset> asset, const std::string& map,
                        const ControllerActionNames& names);
  ControllerState read() override;
  void setActive(bool on) override;

 private:
  std::shared_ptr<InputActionAsset> asset_;
  InputAction* position_ = nullptr;
  InputAction* rotation_ = nullptr;
  InputAction* select_ = nullptr;
  InputAction* selectValue_ = nullptr;
  InputAction* activate_ = nullptr;
  InputAction* activateValue_ = nullptr;
  InputAction* uiPress_ = nullptr;
  InputAction* teleportMode_ = nullptr;
  InputAction* turn_ = nullptr;
  InputAction* move_ = nullptr;
  InputAction* grabMove_ = nullptr;
  InputAction* translateAnchor_ = nullptr;
  InputAction* rotateAnchor_ = nullptr;
};

}  // namespace fp
