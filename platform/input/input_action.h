// Input actions at run time: an asset holds action maps, a map holds actions, an action
// holds its bindings and tells its subscribers when it starts, performs and cancels.
//
//   auto asset = input.system().sharedAsset("MyXRI Input Actions");
//   if (InputAction* help = asset->findAction("XRI LeftHand", "Help")) {
//     help->enable();
//     own(help->onStarted([this](const InputCallbackContext&) { HelpToolWindow(); }));
//   }
//
// Ownership: assets are held by shared_ptr (the input system keeps only weak references);
// maps and actions live as long as their asset. Subscriptions end when they are reset or
// destroyed, and do nothing once the asset is gone. A lookup of a missing map or action
// logs one warning naming both and returns nullptr. Notifications are delivered by the
// input system during its update (the frame's input phase); enable() and disable() may be
// called at any time, also from a handler (disabling an action that is in progress
// cancels it at once). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/subscription.h"
#include "platform/input/action_asset_data.h"
#include "platform/input/callback_context.h"
#include "platform/input/devices.h"

namespace fp {

class InputActionMap;
class InputActionAsset;
struct InputRuntime;
struct BindingRuntime;
struct ActionEval;
struct ActionTransitions;

class InputAction {
 public:
  ~InputAction();
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  // ---- identity
  const std::string& name() const { return data_.name; }
  const std::string& id() const { return data_.id; }
  ActionKind kind() const { return data_.kind; }
  ControlType expectedControlType() const { return data_.expectedControlType; }
  bool initialStateCheck() const { return data_.initialStateCheck; }
  const ActionData& data() const { return data_; }
  InputActionMap& map() const { return *map_; }
  std::string fullName() const;  // "Map/Action"

  // ---- enabling
  void enable();
  void disable();
  bool enabled() const { return enabled_; }
  InputActionPhase phase() const { return enabled_ ? phase_ : InputActionPhase::Disabled; }
  bool inProgress() const { return enabled_ && (phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed); }

  // ---- reading (between notifications too)
  // The value of the binding that drives the action now; at rest when none does.
  InputValue value() const;
  float readFloat() const { return value().asFloat(); }
  Vec2 readVec2() const { return value().asVec2(); }
  Vec3 readVec3() const { return value().asVec3(); }
  Quat readQuat() const { return value().asQuat(); }
  bool isPressed() const { return value().asButton(); }
  // Performed during the latest input update.
  bool wasPerformedThisFrame() const;

  // ---- notifications
  [[nodiscard]] Subscription onStarted(InputActionHandler fn) { return started_.subscribe(std::move(fn)); }
  [[nodiscard]] Subscription onPerformed(InputActionHandler fn) { return performed_.subscribe(std::move(fn)); }
  [[nodiscard]] Subscription onCanceled(InputActionHandler fn) { return canceled_.subscribe(std::move(fn)); }
  // One handler for all three.
  [[nodiscard]] Subscription onAny(InputActionHandler fn);
  EventInputAction& startedEvent() { return started_; }
  EventInputAction& performedEvent() { return performed_; }
  EventInputAction& canceledEvent() { return canceled_; }

  // ---- bindings
  size_t bindingCount() const;
  // The binding's stored form (a composite's parts are counted as bindings of their own).
  const BindingData& binding(size_t i) const;
  DeviceMask devices() const { return devices_; }

 private:
  friend class InputActionMap;
  friend class InputActionAsset;
  friend struct ActionEval;
  friend struct ActionTransitions;
  InputAction(InputActionMap& map, ActionData data);
  void build(const std::vector<const BindingData*>& bindings);
  void applyMask(const std::optional<std::string>& group);
  void fire(InputActionPhase which, const InputCallbackContext& c);
  InputRuntime* runtime() const;

  InputActionMap* map_;
  ActionData data_;
  std::vector<BindingData> stored_;
  std::vector<BindingRuntime> bindings_;
  DeviceMask devices_ = 0;
  bool enabled_ = false;
  InputActionPhase phase_ = InputActionPhase::Waiting;
  int owner_ = -1;      // the binding driving the action, or -1
  int lastChanged_ = -1;  // for pass-through reading
  bool latched_ = false;  // a button action past its press point
  bool initialCheck_ = false;
  double startTime_ = 0;
  uint64_t performedUpdate_ = 0;
  uint32_t epoch_ = 0;  // changes on enable and disable; stale notifications are dropped
  EventInputAction started_, performed_, canceled_;
};

class InputActionMap {
 public:
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;
  ~InputActionMap();

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  InputActionAsset& asset() const { return *asset_; }
  const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }

  // The action of that name; logs a warning naming map and action when missing.
  InputAction* findAction(std::string_view name) const;
  // The same without the warning.
  InputAction* tryFindAction(std::string_view name) const;

  void enable();
  void disable();
  // True while any of its actions is enabled.
  bool enabled() const;

 private:
  friend class InputActionAsset;
  InputActionMap(InputActionAsset& asset, const ActionMapData& data);
  InputActionAsset* asset_;
  std::string name_, id_;
  std::vector<std::unique_ptr<InputAction>> actions_;
};

class InputActionAsset : public std::enable_shared_from_this<InputActionAsset> {
 public:
  // Builds an asset from checked data (see parseActionAsset). `runtime` is the input
  // system's; without one the asset works but never sees input.
  static std::shared_ptr<InputActionAsset> create(const ActionAssetData& data, std::weak_ptr<InputRuntime> runtime);
  ~InputActionAsset();
  InputActionAsset(const InputActionAsset&) = delete;
  InputActionAsset& operator=(const InputActionAsset&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<InputActionMap>>& maps() const { return maps_; }
  const std::vector<ControlSchemeData>& controlSchemes() const { return schemes_; }
  // The index of a control scheme by name, or -1.
  int controlSchemeIndex(std::string_view name) const;

  // Lookups; each logs one warning naming what is missing and returns nullptr.
  InputActionMap* findActionMap(std::string_view name) const;
  InputAction* findAction(std::string_view map, std::string_view action) const;
  // "Map/Action", or an action name searched in every map, or an action id.
  InputAction* findAction(std::string_view pathOrId) const;
  // The same without warnings.
  InputActionMap* tryFindActionMap(std::string_view name) const;
  InputAction* tryFindAction(std::string_view map, std::string_view action) const;
  // The action holding the binding with that id or path, and the binding's index.
  InputAction* findBinding(std::string_view idOrPath, size_t* index = nullptr) const;
  bool contains(const InputAction* a) const;
  // Every action of every map, in order.
  std::vector<InputAction*> actions() const;

  void enable();
  void disable();
  bool enabled() const;

  // Only bindings whose groups hold `group` take part (nullopt: all of them). Actions in
  // progress are canceled.
  void setBindingMask(std::optional<std::string> group);
  const std::optional<std::string>& bindingMask() const { return bindingMask_; }
  // The devices the asset is restricted to (paths); empty means every device.
  void setDevices(std::vector<std::string> devices) { devices_ = std::move(devices); }
  const std::vector<std::string>& devices() const { return devices_; }

  // Used by the input system.
  InputRuntime* runtime() const;
  void warn(const std::string& text) const;

 private:
  friend struct ActionEval;
  InputActionAsset() = default;
  std::string name_;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
  std::vector<ControlSchemeData> schemes_;
  std::optional<std::string> bindingMask_;
  std::vector<std::string> devices_;
  std::weak_ptr<InputRuntime> runtime_;
};

}  // namespace fp
