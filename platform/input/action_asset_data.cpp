/*
 * Turns the JSON text of an input asset into plain data, gathering errors as it goes instead of
 * stopping at the first bad field. parseActionAsset parses the text, then walks maps, actions,
 * bindings and schemes through one Reader, whose `at` holds the current map, action and binding so
 * that an error is tagged with its place. A map's actions are read before its bindings, because
 * bindings are checked against the action names. Malformed items may leave partial data behind,
 * but an asset is returned only when the error list is empty.
 */
#include "platform/input/action_asset_data.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/input/composites.h"
#include "platform/input/control_path.h"
#include "platform/input/interactions.h"
#include "platform/input/processors.h"

namespace fp {

using nlohmann::json;

std::string_view actionKindName(ActionKind k) {
  switch (k) {
    case ActionKind::Value: return "value";
    case ActionKind::Button: return "button";
    case ActionKind::PassThrough: return "passThrough";
  }
  // Reached only if k holds a value outside the enumerators, such as one made by a cast.
  return "button";
}

// Empty places are left out: file "a.json", map "Player" and binding "#0 (keyboard/w)" without an
// action give "input actions a.json, map 'Player', binding #0 (keyboard/w): " and the reason.
std::string AssetLoadError::message() const {
  std::string m = "input actions " + file;
  if (!map.empty()) m += ", map '" + map + "'";
  if (!action.empty()) m += ", action '" + action + "'";
  if (!binding.empty()) m += ", binding " + binding;
  return m + ": " + reason;
}

namespace {

struct Where {
  std::string map, action, binding;
};

// Holds the file name and error list by reference, so both must outlive it. Its read methods
// report a bad field and return an empty value, which lets the caller carry on and find further
// errors.
struct Reader {
  const std::string& file;
  std::vector<AssetLoadError>& errors;
  Where at;

  void error(std::string reason) { errors.push_back({file, at.map, at.action, at.binding, std::move(reason)}); }

  // Rejects fields that are not in `known` (a typo would otherwise be silently ignored).
  void onlyFields(const json& o, std::initializer_list<const char*> known, const char* what) {
    // The object must be checked before the call: key() throws on an iterator over an array or a
    // plain value.
    for (auto it = o.begin(); it != o.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) error("unknown field '" + it.key() + "' in " + what);
    }
  }
  std::string text(const json& o, const char* key, bool required = false) {
    auto it = o.find(key);
    // A null counts as absent here, while flag() and array() report it as a wrong type.
    if (it == o.end() || it->is_null()) {
      if (required) error(std::string("missing '") + key + "'");
      return {};
    }
    if (!it->is_string()) {
      error(std::string("'") + key + "' must be a string");
      return {};
    }
    return it->get<std::string>();
  }
  bool flag(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return false;
    if (!it->is_boolean()) {
      error(std::string("'") + key + "' must be true or false");
      return false;
    }
    return it->get<bool>();
  }
  // The result points into `o` and lives no longer than the document. Null stands for both an
  // absent and a wrongly typed list, so callers simply skip it.
  const json* array(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return nullptr;
    if (!it->is_array()) {
      error(std::string("'") + key + "' must be a list");
      return nullptr;
    }
    return &*it;
  }
};

// Only validity matters here: the parsed result is dropped and the asset keeps the text.
void checkInteractions(Reader& r, const std::string& text) {
  std::string e;
  if (!parseInteractions(text, &e)) r.error(e);
}

void checkProcessors(Reader& r, const std::string& text) {
  std::string e;
  if (!parseProcessors(text, &e)) r.error(e);
}

ActionData readAction(Reader& r, const json& j) {
  ActionData a;
  if (!j.is_object()) {
    r.error("an action must be an object");
    return a;
  }
  a.name = r.text(j, "name", true);
  // Set as soon as the name is known, so the errors below name the action. readMap clears it,
  // after its duplicate check has used it too.
  r.at.action = a.name;
  r.onlyFields(j, {"name", "id", "type", "expectedControlType", "interactions", "processors", "initialStateCheck"},
               "an action");
  a.id = r.text(j, "id");
  const std::string kind = r.text(j, "type", true);
  // An absent or non-string type was already reported by text() and arrives here empty, so it gets
  // no second error.
  if (kind == "value") a.kind = ActionKind::Value;
  else if (kind == "button") a.kind = ActionKind::Button;
  else if (kind == "passThrough") a.kind = ActionKind::PassThrough;
  else if (!kind.empty()) r.error("unknown action type '" + kind + "' (value, button or passThrough)");
  const std::string ct = r.text(j, "expectedControlType");
  if (!ct.empty()) {
    if (auto t = controlTypeFromName(ct)) a.expectedControlType = *t;
    else r.error("unknown control type '" + ct + "'");
  }
  a.interactions = r.text(j, "interactions");
  a.processors = r.text(j, "processors");
  a.initialStateCheck = r.flag(j, "initialStateCheck");
  checkInteractions(r, a.interactions);
  checkProcessors(r, a.processors);
  return a;
}

// Walks the list in order, since a part belongs to the composite before it. `composite` and
// `compositeAction` carry that link from one binding to the next.
void readBindings(Reader& r, const json& list, ActionMapData& map) {
  std::set<std::string> actions;
  for (const auto& a : map.actions) actions.insert(a.name);
  std::shared_ptr<const Composite> composite;  // of the latest composite binding
  std::string compositeAction;
  for (size_t i = 0; i < list.size(); ++i) {
    const json& j = list[i];
    BindingData b;
    r.at.action.clear();
    // The index is the place in the JSON list, counted from 0, so it stays right even when earlier
    // bad bindings were skipped.
    r.at.binding = "#" + std::to_string(i);
    if (!j.is_object()) {
      r.error("a binding must be an object");
      continue;
    }
    r.onlyFields(j, {"id", "action", "path", "groups", "interactions", "processors", "composite", "part"}, "a binding");
    b.id = r.text(j, "id");
    b.action = r.text(j, "action");
    b.path = r.text(j, "path");
    b.groups = r.text(j, "groups");
    b.interactions = r.text(j, "interactions");
    b.processors = r.text(j, "processors");
    b.composite = r.text(j, "composite");
    b.part = r.text(j, "part");
    if (!b.path.empty()) r.at.binding += " (" + b.path + ")";
    else if (b.isComposite()) r.at.binding += " (" + b.composite + ")";

    if (b.isComposite() && b.isPart()) {
      r.error("a binding cannot be a composite and a part at once");
      continue;
    }
    if (b.isPart()) {
      // Also true after a composite that failed to parse, so each of its parts is reported as
      // well.
      if (!composite) {
        r.error("part '" + b.part + "' without its composite");
        continue;
      }
      // A part may leave its action out. If it gives one it must match, and either way the
      // composite's action is stored.
      if (!b.action.empty() && b.action != compositeAction)
        r.error("part feeds '" + b.action + "' but its composite feeds '" + compositeAction + "'");
      b.action = compositeAction;
      r.at.action = b.action;
      if (composite->partIndex(b.part) < 0) {
        std::string names;
        for (auto n : composite->partNames()) names += (names.empty() ? "" : ", ") + std::string(n);
        r.error("unknown part '" + b.part + "' (the composite has " + names + ")");
      }
    } else {
      // Any binding that is not a part ends the current group: a plain binding between a composite
      // and its parts would leave those parts without an owner.
      composite.reset();
      r.at.action = b.action;
      if (b.action.empty()) r.error("binding names no action");
      else if (!actions.count(b.action)) r.error("binding names an action the map does not have");
    }
    if (b.isComposite()) {
      std::string e;
      // Kept only to check the parts that follow; the stored binding holds just the text.
      composite = parseComposite(b.composite, &e);
      compositeAction = b.action;
      if (!composite) r.error(e);
      if (!b.path.empty()) r.error("a composite has parts, not a path");
    } else if (!b.path.empty()) {
      std::string e;
      if (!parseControlPath(b.path, &e)) r.error(e);
    }
    checkInteractions(r, b.interactions);
    checkProcessors(r, b.processors);
    map.bindings.push_back(std::move(b));
  }
  r.at.binding.clear();
  r.at.action.clear();
}

ActionMapData readMap(Reader& r, const json& j) {
  ActionMapData m;
  if (!j.is_object()) {
    r.error("a map must be an object");
    return m;
  }
  m.name = r.text(j, "name", true);
  // Tags the errors that follow with this map and drops any older action or binding.
  r.at = {m.name, {}, {}};
  r.onlyFields(j, {"name", "id", "actions", "bindings"}, "a map");
  m.id = r.text(j, "id");
  std::set<std::string> seen;
  if (const json* acts = r.array(j, "actions")) {
    for (const auto& a : *acts) {
      ActionData ad = readAction(r, a);
      // insert().second is false for a repeated name. Empty names are left out, so two nameless
      // actions are not called duplicates of each other.
      if (!ad.name.empty() && !seen.insert(ad.name).second) r.error("two actions have this name");
      m.actions.push_back(std::move(ad));
      r.at.action.clear();
    }
  }
  // Must follow the actions, whatever the order of the keys in the JSON, because readBindings
  // collects the known names from m.actions.
  if (const json* binds = r.array(j, "bindings")) readBindings(r, *binds, m);
  r.at = {};
  return m;
}

ControlSchemeData readScheme(Reader& r, const json& j) {
  ControlSchemeData s;
  if (!j.is_object()) {
    r.error("a control scheme must be an object");
    return s;
  }
  r.onlyFields(j, {"name", "bindingGroup", "devices"}, "a control scheme");
  s.name = r.text(j, "name", true);
  s.bindingGroup = r.text(j, "bindingGroup");
  // A scheme without a group uses its own name as the group.
  if (s.bindingGroup.empty()) s.bindingGroup = s.name;
  if (const json* devs = r.array(j, "devices")) {
    for (const auto& d : *devs) {
      if (!d.is_object()) {
        r.error("a scheme device must be an object");
        continue;
      }
      r.onlyFields(d, {"path", "optional"}, "a scheme device");
      s.devices.push_back({r.text(d, "path", true), r.flag(d, "optional")});
    }
  }
  return s;
}

}  // namespace

AssetParseResult parseActionAsset(std::string_view jsonText, const std::string& file) {
  AssetParseResult out;
  json j;
  try {
    // The last two arguments make the parser throw on bad input and accept comments in the JSON.
    j = json::parse(jsonText.begin(), jsonText.end(), nullptr, true, true);
  } catch (const json::exception& e) {  // syntax, or a number too large for a double
    out.errors.push_back({file, {}, {}, {}, std::string("bad JSON: ") + e.what()});
    return out;
  }
  Reader r{file, out.errors, {}};
  if (!j.is_object()) {
    r.error("an asset must be a JSON object");
    return out;
  }
  ActionAssetData a;
  r.onlyFields(j, {"name", "maps", "controlSchemes"}, "the asset");
  a.name = r.text(j, "name", true);
  std::set<std::string> names;
  if (const json* maps = r.array(j, "maps")) {
    for (const auto& m : *maps) {
      ActionMapData md = readMap(r, m);
      if (!md.name.empty() && !names.insert(md.name).second) {
        // readMap has already cleared the place, so the map name is put back for this one error
        // and then removed again.
        r.at.map = md.name;
        r.error("two maps have this name");
        r.at = {};
      }
      a.maps.push_back(std::move(md));
    }
  }
  if (const json* schemes = r.array(j, "controlSchemes"))
    for (const auto& s : *schemes) a.controlSchemes.push_back(readScheme(r, s));
  // A single error anywhere withholds the whole asset, so callers never receive the partial data.
  if (out.errors.empty()) out.asset = std::move(a);
  return out;
}

}  // namespace fp
