// Scene settings that name input: an action asset ("input:MyXRI Input Actions") and one
// action of one ("input:MyXRI Input Actions/XRI LeftHand/Select"), and finding them in a
// running world.
//
// Components keep the asset they resolved (a shared_ptr) for as long as they use its
// actions; every component that names the same asset shares one instance, so enabling an
// action in one is seen by all. Plain values; main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/setting_traits.h"
#include "platform/input/input_action.h"

namespace fp {

class World;

struct InputActionAssetRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const InputActionAssetRef&) const = default;
};

struct InputActionReference {
  std::string asset, map, action;
  bool empty() const { return action.empty(); }
  bool operator==(const InputActionReference&) const = default;
};

// The shared instance of the named asset; nullptr with one warning when the world has no
// input service or no such asset.
std::shared_ptr<InputActionAsset> resolveInputAsset(World& world, const InputActionAssetRef& ref);
// The action, with the asset it lives in kept in `keep`; nullptr with one warning.
InputAction* resolveInputAction(World& world, const InputActionReference& ref,
                                std::shared_ptr<InputActionAsset>* keep = nullptr);

template <>
struct SettingTraits<InputActionAssetRef> {
  static void read(InputActionAssetRef& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const InputActionAssetRef& v, SaveContext&);
};

template <>
struct SettingTraits<InputActionReference> {
  static void read(InputActionReference& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const InputActionReference& v, SaveContext&);
};

}  // namespace fp
