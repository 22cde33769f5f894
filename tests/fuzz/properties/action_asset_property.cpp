// Input-action assets: an asset that reads writes back as JSON that reads to the same
// asset; a refused one gives reasons and no asset.
#include <nlohmann/json.hpp>

#include "platform/input/action_asset_data.h"
#include "tests/fuzz/properties/fuzz_properties.h"

namespace fp::fuzz {
namespace {

using nlohmann::json;

// Turns a parsed asset back into the JSON form that parseActionAsset reads. The comparison in
// same() also goes through here, so a field left out of this function would be neither written
// back nor checked.
json write(const ActionAssetData& a) {
  json maps = json::array();
  for (const auto& m : a.maps) {
    json actions = json::array(), bindings = json::array();
    for (const auto& x : m.actions)
      actions.push_back({{"name", x.name}, {"id", x.id}, {"type", actionKindName(x.kind)},
                         {"expectedControlType", controlTypeName(x.expectedControlType)}, {"interactions", x.interactions},
                         {"processors", x.processors}, {"initialStateCheck", x.initialStateCheck}});
    for (const auto& b : m.bindings) {
      json o = {{"id", b.id}, {"action", b.action}, {"path", b.path}, {"groups", b.groups},
                {"interactions", b.interactions}, {"processors", b.processors}};
      // These two keys appear only on bindings of that sort, so a plain binding is written without
      // them.
      if (b.isComposite()) o["composite"] = b.composite;
      if (b.isPart()) o["part"] = b.part;
      bindings.push_back(std::move(o));
    }
    maps.push_back({{"name", m.name}, {"id", m.id}, {"actions", actions}, {"bindings", bindings}});
  }
  json schemes = json::array();
  for (const auto& s : a.controlSchemes) {
    json devices = json::array();
    for (const auto& d : s.devices) devices.push_back({{"path", d.path}, {"optional", d.optional}});
    schemes.push_back({{"name", s.name}, {"bindingGroup", s.bindingGroup}, {"devices", devices}});
  }
  return {{"name", a.name}, {"maps", maps}, {"controlSchemes", schemes}};
}

// Order counts for maps, actions, bindings, schemes and devices, because they are compared as JSON
// arrays.
bool same(const ActionAssetData& a, const ActionAssetData& b) { return write(a) == write(b); }

}  // namespace

void checkActionAsset(std::string_view data) {
  const AssetParseResult r = parseActionAsset(data, "fuzz.json");
  // Exactly one of the two must hold: an asset with no errors, or errors with no asset.
  require(r.asset.has_value() == r.errors.empty(), "an asset is usable despite errors, or refused without one");
  if (!r.asset) {
    for (const auto& e : r.errors) require(!e.reason.empty(), "an asset error without a reason");
    return;
  }
  // With the replace handler, invalid UTF-8 becomes a replacement character. The default handler
  // would throw a JSON exception, which is not a PropertyFailure.
  const std::string text = write(*r.asset).dump(-1, ' ', false, json::error_handler_t::replace);
  const AssetParseResult again = parseActionAsset(text, "written.json");
  // The message is built even when the check passes, and the error list may then be empty, so the
  // first error is read only after testing for that.
  require(again.asset.has_value(), "a written asset is refused: " + (again.errors.empty() ? "" : again.errors[0].message()));
  require(same(*r.asset, *again.asset), "an asset changes on the way back");
}

}  // namespace fp::fuzz
