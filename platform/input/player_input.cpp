/*
 * Gives each component its own action asset and routes the asset's notifications to events.
 * ensureAsset() creates the asset once, links scene events to their actions and subscribes
 * forward() to them. A map requested before the asset exists waits in pendingMap_ until onCreate()
 * or onEnable() applies it. The SettingTraits functions convert the action and event pairs from
 * and to JSON.
 */
#include "platform/input/player_input.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_service.h"

namespace fp {

void SettingTraits<PlayerInputActionEvent>::read(PlayerInputActionEvent& v, const nlohmann::json& j,
                                                 LoadContext& ctx) {
  if (!j.is_object()) detail::expected("{\"action\": \"Map/Action\", \"event\": [...]}", j);
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "action" && it.key() != "event") throw SettingError("unknown field '" + it.key() + "'");
  auto a = j.find("action");
  // Only the form is checked here; whether the action exists is found out in ensureAsset().
  if (a == j.end() || !a->is_string() || a->get<std::string>().find('/') == std::string::npos)
    throw SettingError("'action' must name \"Map/Action\"", "/action");
  v.action = a->get<std::string>();
  if (auto e = j.find("event"); e != j.end()) {
    try {
      SettingTraits<EventInputAction>::read(v.event, *e, ctx);
    } catch (SettingError& err) {
      // Prefixes the nested location, so "/0" becomes "/event/0". Catching by reference lets the
      // plain throw pass on the changed error.
      err.where = "/event" + err.where;
      throw;
    }
  }
}

nlohmann::json SettingTraits<PlayerInputActionEvent>::write(const PlayerInputActionEvent& v, SaveContext& ctx) {
  return {{"action", v.action}, {"event", SettingTraits<EventInputAction>::write(v.event, ctx)}};
}

bool PlayerInput::ensureAsset() {
  if (asset_ || triedAsset_) return asset_ != nullptr;
  // Checked before triedAsset_ is set, so a call made without a world does not use up the single
  // attempt.
  if (!world()) return false;
  triedAsset_ = true;
  auto* input = world()->service<InputService>();
  if (!input) {
    log().warning("PlayerInput: no input service");
    return false;
  }
  // An instance of its own, as each player has its own enabled map.
  asset_ = input->system().createAsset(actions.name);
  if (!asset_) return false;
  // sceneEvents_ keeps pointers into actionEvents, so that vector must not be resized or
  // reassigned afterwards.
  for (auto& e : actionEvents) {
    if (InputAction* a = asset_->findAction(e.action)) sceneEvents_[a] = &e.event;
  }
  // Actions without a scene event are subscribed too, because actionEvent() may add a code event
  // for them later.
  for (InputAction* a : asset_->actions())
    own(a->onAny([this, a](const InputCallbackContext& c) { forward(a, c); }));
  // The default applies only when no other map was requested earlier.
  if (pendingMap_.empty() && currentName_.empty()) pendingMap_ = defaultActionMap;
  return true;
}

void PlayerInput::forward(const InputAction* a, const InputCallbackContext& c) {
  // A scene call that is handed the notification reads its phase itself; one that is
  // not (a fixed argument, or no argument) would act on the start, the performance and
  // the cancel of one press alike, so it hears the performance only.
  const bool performed = c.phase == InputActionPhase::Performed;
  if (auto it = sceneEvents_.find(a); it != sceneEvents_.end())
    it->second->invokeIf([performed](const PersistentCall& call) { return performed || call.takesEventArgs; }, c);
  // An action has a scene event or a code event, not both, since actionEvent() creates one only
  // where the scene has none. Code events hear every phase.
  if (auto it = codeEvents_.find(a); it != codeEvents_.end()) it->second->invoke(c);
}

void PlayerInput::SwitchCurrentActionMap(std::string mapName) {
  if (!ensureAsset()) {
    pendingMap_ = std::move(mapName);  // applied once the asset is there
    return;
  }
  InputActionMap* next = asset_->findActionMap(mapName);
  // An unknown name changes nothing, and a pending name stays for onEnable() to try again.
  if (!next) return;
  if (next == current_) return;
  if (current_) current_->disable();
  current_ = next;
  currentName_ = std::move(mapName);
  pendingMap_.clear();
  // While the component is inactive the map is only remembered; onEnable() enables it.
  if (isActiveAndEnabled()) current_->enable();
}

EventInputAction* PlayerInput::actionEvent(std::string_view mapSlashAction) {
  if (!ensureAsset()) return nullptr;
  InputAction* a = asset_->findAction(mapSlashAction);
  if (!a) return nullptr;
  if (auto it = sceneEvents_.find(a); it != sceneEvents_.end()) return it->second;
  auto& slot = codeEvents_[a];
  // Holding the event by unique_ptr and creating it once means repeated calls return the same
  // pointer.
  if (!slot) slot = std::make_unique<EventInputAction>();
  return slot.get();
}

void PlayerInput::onCreate() {
  if (!ensureAsset()) return;
  if (!pendingMap_.empty()) SwitchCurrentActionMap(std::string(pendingMap_));
}

void PlayerInput::onEnable() {
  if (!current_ && ensureAsset() && !pendingMap_.empty()) SwitchCurrentActionMap(std::string(pendingMap_));
  if (current_) current_->enable();
}

void PlayerInput::onDisable() {
  if (current_) current_->disable();
}

void PlayerInput::dumpState(nlohmann::json& out) const {
  // Empty until a switch has succeeded; a pending name is not shown.
  out["currentActionMap"] = currentName_;
  out["actions"] = actions.name;
}

void registerInputTypes(Registry& r) {
  // Scenes refer to these strings, so renaming one breaks the scenes that use it.
  r.add<PlayerInput>("PlayerInput")
      .setting("actions", &PlayerInput::actions)
      .setting("defaultActionMap", &PlayerInput::defaultActionMap)
      .setting("actionEvents", &PlayerInput::actionEvents)
      .op("SwitchCurrentActionMap", &PlayerInput::SwitchCurrentActionMap);
}

}  // namespace fp
