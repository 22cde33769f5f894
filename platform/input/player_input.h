// PlayerInput: the player-input component of the desktop and touch cameras. It owns an
// instance of its action asset, keeps one current action map enabled, and forwards the
// notifications of every action to the event the scene connects to it. A scene call
// whose operation takes the notification gets every phase (started, performed,
// canceled); a call with a fixed argument or none gets only the performance, so a key
// bound to it acts once per press.
//
//   "components": [{"type": "PlayerInput",
//       "actions": "input:MyInputActions", "defaultActionMap": "Player",
//       "actionEvents": [{"action": "Player/DragRotate",
//                         "event": [{"target": "#cam/MyCameraController", "op": "OnDragRotate"}]}]}]
//
// Switching the map works at any time, also before the component first becomes active
// (the switch is applied when it does). The current map is enabled exactly while the
// component is active and enabled. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/input/input_refs.h"

namespace fp {

class Registry;

struct PlayerInputActionEvent {
  std::string action;  // "Map/Action"
  EventInputAction event;
};

class PlayerInput : public Component {
 public:
  InputActionAssetRef actions{"MyInputActions"};
  std::string defaultActionMap = "Player";
  std::vector<PlayerInputActionEvent> actionEvents;

  // Makes `mapName` the current map; an unknown name keeps the current one (warning).
  void SwitchCurrentActionMap(std::string mapName);
  const std::string& currentActionMapName() const { return currentName_; }
  InputActionMap* currentActionMap() const { return current_; }
  InputActionAsset* asset() const { return asset_.get(); }
  // The event that gets the notifications of "Map/Action" (the scene's, or one made for
  // code); nullptr with a warning when the asset has no such action.
  EventInputAction* actionEvent(std::string_view mapSlashAction);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  bool ensureAsset();
  void forward(const InputAction* a, const InputCallbackContext& c);

  std::shared_ptr<InputActionAsset> asset_;
  bool triedAsset_ = false;
  InputActionMap* current_ = nullptr;
  std::string currentName_;
  std::string pendingMap_;
  std::map<const InputAction*, EventInputAction*> sceneEvents_;
  std::map<const InputAction*, std::unique_ptr<EventInputAction>> codeEvents_;
};

template <>
struct SettingTraits<PlayerInputActionEvent> {
  static void read(PlayerInputActionEvent& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const PlayerInputActionEvent& v, SaveContext& ctx);
};

// Registers the input layer's components (PlayerInput).
void registerInputTypes(Registry& r);

}  // namespace fp
