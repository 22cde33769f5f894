/*
 * Converts asset and action references between their "input:" text in JSON and plain name fields,
 * and resolves them to live objects in a world. Reading takes null as an empty reference and
 * refuses malformed names with a SettingError before the target is changed; writing turns an empty
 * reference back into null. An action is resolved through its asset, so both kinds of reference
 * share one lookup path.
 */
#include "platform/input/input_refs.h"

#include "platform/core/world.h"
#include "platform/input/input_service.h"

namespace fp {

namespace {
constexpr std::string_view kPrefix = "input:";

std::string withoutPrefix(const nlohmann::json& j, const char* what) {
  if (!j.is_string()) detail::expected(what, j);
  std::string s = j.get<std::string>();
  // The prefix is optional when reading: "input:Main" and "Main" both give "Main". Writing adds it
  // to each non-empty reference.
  if (s.rfind(kPrefix, 0) == 0) s.erase(0, kPrefix.size());
  return s;
}
}  // namespace

void SettingTraits<InputActionAssetRef>::read(InputActionAssetRef& v, const nlohmann::json& j, LoadContext&) {
  if (j.is_null()) {
    v = {};
    return;
  }
  std::string s = withoutPrefix(j, "an action asset \"input:Name\"");
  if (s.empty()) throw SettingError("empty action asset name");
  if (s.find('/') != std::string::npos) throw SettingError("an action asset name has no '/': '" + s + "'");
  v.name = std::move(s);
}

nlohmann::json SettingTraits<InputActionAssetRef>::write(const InputActionAssetRef& v, SaveContext&) {
  if (v.empty()) return nullptr;
  return std::string(kPrefix) + v.name;
}

void SettingTraits<InputActionReference>::read(InputActionReference& v, const nlohmann::json& j, LoadContext&) {
  if (j.is_null()) {
    v = {};
    return;
  }
  const std::string s = withoutPrefix(j, "an action \"input:Asset/Map/Action\"");
  const size_t a = s.find('/');
  const size_t b = a == std::string::npos ? a : s.find('/', a + 1);
  // There must be exactly two slashes with text in all three parts. "A/B/C" has a = 1 and b = 3
  // and splits into A, B and C. "A//C" fails because b is a + 1, "A/B/" because nothing follows b,
  // and "A/B/C/D" because of the third slash.
  if (a == std::string::npos || b == std::string::npos || a == 0 || b == a + 1 || b + 1 >= s.size() ||
      s.find('/', b + 1) != std::string::npos)
    throw SettingError("expected \"input:Asset/Map/Action\", got '" + s + "'");
  v = {s.substr(0, a), s.substr(a + 1, b - a - 1), s.substr(b + 1)};
}

nlohmann::json SettingTraits<InputActionReference>::write(const InputActionReference& v, SaveContext&) {
  if (v.empty()) return nullptr;
  return std::string(kPrefix) + v.asset + "/" + v.map + "/" + v.action;
}

std::shared_ptr<InputActionAsset> resolveInputAsset(World& world, const InputActionAssetRef& ref) {
  auto* input = world.service<InputService>();
  if (!input) {
    world.log().warning("input: no input service to find '" + ref.name + "' in");
    return nullptr;
  }
  if (ref.empty()) {
    world.log().warning("input: no action asset set");
    return nullptr;
  }
  return input->system().sharedAsset(ref.name);
}

InputAction* resolveInputAction(World& world, const InputActionReference& ref,
                                std::shared_ptr<InputActionAsset>* keep) {
  auto asset = resolveInputAsset(world, InputActionAssetRef{ref.asset});
  // On this path `keep` is left as the caller passed it.
  if (!asset) return nullptr;
  InputAction* a = asset->findAction(ref.map, ref.action);
  // The caller gets the asset even when the action was not found. The raw action pointer owns
  // nothing, so a caller that stores it needs this shared_ptr as well.
  if (keep) *keep = asset;
  return a;
}

}  // namespace fp
