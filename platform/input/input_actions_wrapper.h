// InputActionsWrapper: the base of the typed wrappers, one per action asset, that give
// named access to the asset's maps and actions (a program generates its wrappers from
// its assets).
//
// Building a wrapper makes a private instance of its asset and finds every map and
// action by name; a missing one is logged as an error and its accessor stays nullptr
// (valid() is then false). The wrapper owns the instance, which ends with it; map
// accessors keep the callback subscriptions set with SetCallbacks.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_action.h"

namespace fp {

class InputSystem;
class Log;

// One map of a wrapper: enable, disable, and the callback object's subscriptions.
class InputMapAccessor {
 public:
  InputActionMap* get() const { return map_; }
  void Enable() {
    if (map_) map_->enable();
  }
  void Disable() {
    if (map_) map_->disable();
  }
  bool enabled() const { return map_ && map_->enabled(); }

 protected:
  void bindCallbacks(InputAction* a, InputActionHandler h) {
    if (a) subscriptions_.push_back(a->onAny(std::move(h)));
  }
  void clearCallbacks() {
    // Moved out first: ending a subscription must not see the list half cleared.
    auto old = std::move(subscriptions_);
    subscriptions_.clear();
  }

  InputActionMap* map_ = nullptr;

 private:
  friend class InputActionsWrapper;
  std::vector<Subscription> subscriptions_;
};

class InputActionsWrapper {
 public:
  virtual ~InputActionsWrapper();
  InputActionsWrapper(const InputActionsWrapper&) = delete;
  InputActionsWrapper& operator=(const InputActionsWrapper&) = delete;

  // True when the asset loaded and every map and action was found.
  bool valid() const { return valid_; }
  InputActionAsset* asset() const { return asset_.get(); }

  // ---- forwarded to the asset
  const std::optional<std::string>& bindingMask() const;
  void setBindingMask(std::optional<std::string> group);
  const std::vector<std::string>& devices() const;
  void setDevices(std::vector<std::string> devices);
  const std::vector<ControlSchemeData>& controlSchemes() const;
  bool Contains(const InputAction* a) const;
  std::vector<InputAction*> actions() const;
  void Enable();
  void Disable();
  std::vector<BindingData> bindings() const;
  InputAction* FindAction(std::string_view nameOrId) const;
  InputAction* FindBinding(std::string_view idOrPath, size_t* index = nullptr) const;

 protected:
  InputActionsWrapper(InputSystem& system, std::string_view assetName);
  // Finds a map for an accessor; logs and marks the wrapper invalid when missing.
  void attach(InputMapAccessor& accessor, std::string_view map);
  InputAction* action(InputMapAccessor& accessor, std::string_view name);
  // A control scheme by name, looked up once (`cache` starts at -2).
  const ControlSchemeData* scheme(std::string_view name, int& cache) const;

 private:
  std::shared_ptr<InputActionAsset> asset_;
  Log* log_;
  std::string assetName_;
  bool valid_ = true;
};

}  // namespace fp
