/*
 * Builds the help lines from a JSON file and the live bindings, then writes them into pairs of
 * text columns. Apply and ApplyLanguage differ only in how they choose the language; both go
 * through applyIn, which collects the lines in local variables and touches the window only once
 * the whole file has been understood. Assets are resolved by name on first use and kept in
 * assets_. What was last written stays in lines_ and applied_, where dumpState reads it.
 */
#include "frame/help_text.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "frame/control_names.h"
#include "frame/global_variables.h"
#include "frame/launch_options.h"
#include "frame/main_settings.h"
#include "frame/managers_lookup.h"
#include "frame/ui_texts.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_action.h"
#include "platform/input/input_refs.h"
#include "platform/core/node.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace fp {

namespace {

// "Asset/Map/Action": the asset's name runs to the first slash, the action's from the last.
struct ActionPath {
  std::string asset, map, action;
};

// The map's name is whatever lies between the first and the last slash: "A/B/C/D" gives asset "A",
// map "B/C" and action "D". A path with fewer than two slashes gives nothing.
std::optional<ActionPath> splitActionPath(const std::string& path) {
  const size_t first = path.find('/');
  const size_t last = path.rfind('/');
  if (first == std::string::npos || last == first) return std::nullopt;
  return ActionPath{path.substr(0, first), path.substr(first + 1, last - first - 1), path.substr(last + 1)};
}

// The names of the action's controls on the given devices, joined.
std::string controlsOn(const InputAction& a, const std::vector<std::string>& devices, Language l) {
  std::vector<const BindingData*> bindings;
  for (size_t i = 0; i < a.bindingCount(); ++i) bindings.push_back(&a.binding(i));
  std::string out;
  for (const ControlName& n : nameBindings(bindings, l)) {
    // A name counts only if every device it reads is listed. With just "keyboard" listed, a
    // composite that reads keyboard and mouse is left out, and so is a name without devices.
    bool onDevice = !n.devices.empty();
    for (const auto& d : n.devices) onDevice = onDevice && std::find(devices.begin(), devices.end(), d) != devices.end();
    if (!onDevice) continue;
    if (!out.empty()) out += " / ";
    out += n.text;
  }
  return out;
}

// Escapes what the rich text would read as markup.
std::string plain(const std::string& s) {
  std::string out;
  // Wraps each "<" so that it shows as a character: "a<b" becomes "a<noparse><</noparse>b". Text
  // from the file or the bindings has to pass through here before tags are put around it.
  for (char c : s) out += c == '<' ? std::string("<noparse><</noparse>") : std::string(1, c);
  return out;
}

}  // namespace

Language learnerLanguage(Ref<MainSettings>& settings, const World* w) {
  // The reference is used right after the lookup, so this relies on fromManagers having filled it
  // whenever it returns something.
  if (fromManagers(settings, w)) return settings->languageChoice;
  if (w)
    if (auto* launch = w->service<LaunchOptions>(); launch && launch->language) return *launch->language;
  return Language::German;
}

void HelpText::onStart() { Apply(); }

// Works out the language afresh at each call, so a changed choice shows the next time this runs.
void HelpText::Apply() { applyIn(learnerLanguage(mainSettings, world())); }

// A number that is no language changes nothing. The language given here is not stored as the
// learner's choice, so a later Apply returns to what learnerLanguage says.
void HelpText::ApplyLanguage(int language) {
  if (auto l = languageFromInt(language, "HelpText", log())) applyIn(*l);
}

// Files the asset under its own name, where asset() finds it before trying to resolve one. It also
// replaces an entry that is already there, including an empty one.
void HelpText::setActionAsset(std::shared_ptr<InputActionAsset> a) {
  if (a) assets_[a->name()] = std::move(a);
}

// The returned pointer is borrowed from the map and may be null. A failed lookup is stored as
// well, so an asset that appears later goes unnoticed until setActionAsset supplies it.
InputActionAsset* HelpText::asset(const std::string& name) {
  auto it = assets_.find(name);
  if (it == assets_.end()) {
    std::shared_ptr<InputActionAsset> a = world() ? resolveInputAsset(*world(), InputActionAssetRef{name}) : nullptr;
    it = assets_.emplace(name, std::move(a)).first;  // a missing asset is reported once
  }
  return it->second.get();
}

// Returns true only when the texts were written. Each failure returns before the first SetText, so
// the window never shows a half-built help.
bool HelpText::applyIn(Language l) {
  World* w = world();
  if (!w) return false;
  const auto path = w->assets().pathInContent(file);
  if (!path) {
    log().warning("HelpText: '" + file + "' is not a file under content/");
    return false;
  }
  const std::string shown = path->string();
  auto text = readTextFile(*path);
  std::string parseError;
  auto doc = text ? parseJsonText(*text, &parseError) : std::nullopt;
  if (!doc) {
    // An empty text means that reading failed; otherwise the parser's message tells what is wrong.
    log().warning("Help text " + shown + ": " + (text ? parseError : std::string("not read")) + "; the help keeps its text");
    return false;
  }
  const std::string mode(deviceTypeName(GlobalVariables::deviceType));
  std::vector<Line> lines;
  std::string heading;
  // Values of the wrong type make the JSON library throw, so one catch covers those as well as the
  // mistakes thrown explicitly here.
  try {
    if (!doc->is_object() || !doc->contains("modes") || !(*doc)["modes"].contains(mode))
      throw TextError("expected \"modes\" with an entry \"" + mode + "\"");
    const auto& m = (*doc)["modes"][mode];
    heading = pickText(doc->value("title", nlohmann::json("Help")), l, shown + " title", log());
    if (m.contains("subtitle")) heading += ": " + pickText(m["subtitle"], l, shown + " subtitle", log());
    // Without a device list no control matches, and the mode then shows its headings but no
    // entries.
    const auto devices = m.value("devices", std::vector<std::string>{});
    for (const auto& section : m.value("sections", nlohmann::json::array())) {
      const int column = section.value("column", 0);
      if (section.contains("heading"))
        lines.push_back({pickText(section["heading"], l, shown + " heading", log()), "", column, true});
      for (const auto& entry : section.value("entries", nlohmann::json::array())) {
        const std::string actionPath = entry.value("action", "");
        auto p = splitActionPath(actionPath);
        // A malformed path is a mistake in the file and rejects all of it, unlike a well-formed
        // path whose action is not found, which costs only its own entry.
        if (!p) throw TextError("'" + actionPath + "' is not \"Asset/Map/Action\"");
        InputActionAsset* a = asset(p->asset);
        InputAction* action = a ? a->findAction(p->map, p->action) : nullptr;
        if (!action) continue;  // the asset has said what is missing
        std::string controls = controlsOn(*action, devices, l);
        if (controls.empty()) continue;  // nothing to press in this mode
        lines.push_back({std::move(controls), pickText(entry, l, shown + " " + actionPath, log()), column, false});
      }
    }
  } catch (const std::exception& e) {
    log().warning("Help text " + shown + ": " + e.what() + "; the help keeps its text");
    return false;
  }

  if (UiText* t = title.get()) t->SetText(plain(heading));
  // The two lists may differ in length; the longer one sets the count, and the missing partner of
  // a column is skipped when writing.
  const size_t columns = std::max(keyColumns.size(), actionColumns.size());
  for (size_t c = 0; c < columns; ++c) {
    std::string keys, actions, controlsOnly;
    for (const Line& line : lines) {
      // A column number out of range goes to the nearest column: with two columns, 5 becomes 1 and
      // -1 becomes 0. With no columns the loop body never runs, so the upper bound is never below
      // 0.
      if (static_cast<size_t>(std::clamp(line.column, 0, static_cast<int>(columns) - 1)) != c) continue;
      // Both texts get their line break together, which keeps line n on the left beside line n on
      // the right. Testing keys is enough, since a heading has its tags and entries without
      // controls were dropped earlier.
      if (!keys.empty()) {
        keys += "\n";
        actions += "\n";
      }
      if (line.heading) {
        // The heading shows on the left; an invisible copy on the right keeps the lines level.
        keys += "<b>" + plain(line.controls) + "</b>";
        actions += "<b><alpha=#00>" + plain(line.controls) + "<alpha=#FF></b>";
      } else {
        keys += plain(line.controls);
        actions += plain(line.action);
        controlsOnly += plain(line.controls) + "\n";
      }
    }
    if (c < keyColumns.size())
      if (UiText* t = keyColumns[c].get()) t->SetText(keys);
    if (c < actionColumns.size())
      if (UiText* t = actionColumns[c].get()) t->SetText(actions);
    placeColumn(c < keyColumns.size() ? keyColumns[c].get() : nullptr,
                c < actionColumns.size() ? actionColumns[c].get() : nullptr, controlsOnly);
  }
  // Moved only after the last use of the local list, and stored only on success, so a failed
  // attempt leaves the record of what the window still shows.
  lines_ = std::move(lines);
  applied_ = l;
  return true;
}

// Does nothing unless both texts have a node and a rectangle, which leaves a lone text where the
// scene put it.
void HelpText::placeColumn(UiText* keys, UiText* actions, const std::string& controlsOnly) const {
  if (!keys || !actions || !keys->node() || !actions->node()) return;
  auto* keyRect = keys->node()->getComponent<RectTransform>();
  auto* actionRect = actions->node()->getComponent<RectTransform>();
  if (!keyRect || !actionRect) return;
  // Both texts hang from the column's top left; the controls are as wide as the widest
  // (the headings left out: they may reach over the other text's invisible copy).
  const float width = keys->layoutOf(controlsOnly).naturalWidth + keys->margin.x + keys->margin.z;
  keyRect->anchorMin = {0, 0};
  keyRect->anchorMax = {0, 1};
  keyRect->pivot = {0, 1};
  keyRect->anchoredPosition = {0, 0};
  keyRect->sizeDelta = {width, 0};
  // With a natural width of 180, margins of 4 and 4 and the default gap of 24, the controls are
  // 188 wide and the actions start at 212.
  const float left = width + columnGap;
  actionRect->anchorMin = {0, 0};
  actionRect->anchorMax = {1, 1};
  actionRect->pivot = {0, 1};
  actionRect->anchoredPosition = {left, 0};
  // This rectangle stretches with its parent, so its size is a difference: -212 leaves 388 of a
  // parent 600 wide, and the right edges still meet.
  actionRect->sizeDelta = {-left, 0};
}

// The mode is the current one, while language and entries come from the last successful write.
// Headings are left out, and the language is absent until something has been written.
void HelpText::dumpState(nlohmann::json& out) const {
  out["mode"] = std::string(deviceTypeName(GlobalVariables::deviceType));
  if (applied_) out["language"] = std::string(languageCode(*applied_));
  nlohmann::json list = nlohmann::json::array();
  for (const Line& line : lines_)
    if (!line.heading) list.push_back({{"controls", line.controls}, {"action", line.action}});
  out["entries"] = list;
}

void registerHelpText(Registry& r) {
  r.add<HelpText>("HelpText")
      .setting("file", &HelpText::file)
      .setting("title", &HelpText::title)
      .setting("keyColumns", &HelpText::keyColumns)
      .setting("actionColumns", &HelpText::actionColumns)
      .setting("mainSettings", &HelpText::mainSettings)
      .setting("columnGap", &HelpText::columnGap)
      .op("Apply", &HelpText::Apply)
      .op("ApplyLanguage", &HelpText::ApplyLanguage);
}

}  // namespace fp
