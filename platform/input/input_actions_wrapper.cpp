/*
 * Gives typed wrappers a common base over one action asset instance. The constructor creates the
 * instance, a derived class then binds its accessors to maps with attach and finds its actions
 * with action, and later calls are forwarded to the instance. A missing asset, map or action
 * clears valid_, and nothing here sets it back to true. attach has to run before action for the
 * same accessor, because action searches the map that attach stored.
 */
#include "platform/input/input_actions_wrapper.h"

#include "platform/core/log.h"
#include "platform/input/input_system.h"

namespace fp {

namespace {
// The getters return references, so the fallback values for a wrapper without an asset need static
// lifetime; a temporary would dangle once the getter returned.
const std::optional<std::string> kNoMask;
const std::vector<std::string> kNoDevices;
const std::vector<ControlSchemeData> kNoSchemes;
}  // namespace

InputActionsWrapper::InputActionsWrapper(InputSystem& system, std::string_view assetName)
    : asset_(system.createAsset(assetName)), log_(&system.log()), assetName_(assetName) {
  valid_ = asset_ != nullptr;
}

// The accessors (members of the generated class) go first and end their callback
// subscriptions; then the instance goes, and other subscribers' handles do nothing.
// Nothing is canceled on the way out, so no handler runs while its owner is destroyed.
InputActionsWrapper::~InputActionsWrapper() = default;

void InputActionsWrapper::attach(InputMapAccessor& accessor, std::string_view map) {
  // Without an asset the constructor has already cleared valid_, so there is nothing more to
  // record.
  if (!asset_) return;
  accessor.map_ = asset_->tryFindActionMap(map);
  if (!accessor.map_) {
    valid_ = false;
    log_->warning("input: the wrapper of '" + assetName_ + "' needs the map '" + std::string(map) +
                  "', which the asset does not have");
  }
}

InputAction* InputActionsWrapper::action(InputMapAccessor& accessor, std::string_view name) {
  // attach has already dealt with a map that was not found; returning quietly avoids a further
  // warning for each action of that map.
  if (!accessor.map_) return nullptr;
  InputAction* a = accessor.map_->tryFindAction(name);
  if (!a) {
    valid_ = false;
    log_->warning("input: the wrapper of '" + assetName_ + "' needs the action '" + std::string(name) +
                  "' in map '" + accessor.map_->name() + "', which the asset does not have");
  }
  return a;
}

const ControlSchemeData* InputActionsWrapper::scheme(std::string_view name, int& cache) const {
  if (!asset_) return nullptr;
  // A cache of -2 means not looked up yet. Another negative value is a remembered miss, so an
  // unknown name is not searched for again; a cache of 3 skips the search and gives the address of
  // element 3.
  if (cache == -2) cache = asset_->controlSchemeIndex(name);
  return cache >= 0 ? &asset_->controlSchemes()[static_cast<size_t>(cache)] : nullptr;
}

const std::optional<std::string>& InputActionsWrapper::bindingMask() const {
  return asset_ ? asset_->bindingMask() : kNoMask;
}

void InputActionsWrapper::setBindingMask(std::optional<std::string> group) {
  if (asset_) asset_->setBindingMask(std::move(group));
}

const std::vector<std::string>& InputActionsWrapper::devices() const { return asset_ ? asset_->devices() : kNoDevices; }

void InputActionsWrapper::setDevices(std::vector<std::string> devices) {
  if (asset_) asset_->setDevices(std::move(devices));
}

const std::vector<ControlSchemeData>& InputActionsWrapper::controlSchemes() const {
  return asset_ ? asset_->controlSchemes() : kNoSchemes;
}

bool InputActionsWrapper::Contains(const InputAction* a) const { return asset_ && asset_->contains(a); }

std::vector<InputAction*> InputActionsWrapper::actions() const {
  return asset_ ? asset_->actions() : std::vector<InputAction*>{};
}

void InputActionsWrapper::Enable() {
  if (asset_) asset_->enable();
}

void InputActionsWrapper::Disable() {
  if (asset_) asset_->disable();
}

std::vector<BindingData> InputActionsWrapper::bindings() const {
  std::vector<BindingData> out;
  // actions() is empty without an asset, so no extra check is needed. The bindings come out
  // grouped by action, as copies.
  for (auto* a : actions())
    for (size_t i = 0; i < a->bindingCount(); ++i) out.push_back(a->binding(i));
  return out;
}

InputAction* InputActionsWrapper::FindAction(std::string_view nameOrId) const {
  return asset_ ? asset_->findAction(nameOrId) : nullptr;
}

InputAction* InputActionsWrapper::FindBinding(std::string_view idOrPath, size_t* index) const {
  return asset_ ? asset_->findBinding(idOrPath, index) : nullptr;
}

}  // namespace fp
