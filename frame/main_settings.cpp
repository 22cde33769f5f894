/*
 * Keeps the learner's settings in public fields and carries each change to the horizon, the
 * markers, the cameras and the preference store. On creation, progress is read back and the run's
 * language is taken over. On first activation, the component finds its marker and horizon partners
 * and the tagged cameras, and only then applies the stored looks, because those are forwarded to
 * the partners. Save slots go through a SlotStore built for each call, with the last text saved or
 * loaded mirrored in saves.
 */
#include "frame/main_settings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "course/tags.h"
#include "course/types.h"
#include "frame/aid_links.h"
#include "frame/global_variables.h"
#include "frame/launch_options.h"
#include "frame/managers_lookup.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/prefs.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace fp {

// Null without a world or a store, so callers test the result; slots() passes it on as it is. The
// key passed to warningOnce keeps repeated calls from filling the log.
PreferenceStore* MainSettings::prefs() const {
  World* w = world();
  PreferenceStore* p = w ? w->prefs() : nullptr;
  if (!p) log().warningOnce("MainSettings.noPrefs", "MainSettings: no preference store; settings are not kept");
  return p;
}

// The cast gives null both for an empty reference and for a component that does not implement the
// interface, so one null test at the caller covers both cases.
HorizonControl* MainSettings::horizon() const { return dynamic_cast<HorizonControl*>(horizont.get()); }
MarkerRefresh* MainSettings::markers() const { return dynamic_cast<MarkerRefresh*>(objectManager.get()); }

void MainSettings::onCreate() {
  RestoreValuesFromPrefs();
  // The language chosen for this run (command line or stored) wins over the scene's.
  if (World* w = world())
    if (auto* launch = w->service<LaunchOptions>(); launch && launch->language) languageChoice = *launch->language;
}

void MainSettings::onStart() {
  World* w = world();
  if (!w) return;
  // A reference set in the scene is dropped here; only a component on the managers node can fill
  // it again.
  objectManager.reset();
  if (Node* managers = managersNode(w)) {
    for (auto& c : managers->components())
      if (auto* m = dynamic_cast<MarkerRefresh*>(c.get())) {
        objectManager = c->ref();
        // The markers get their settings before RestoreAidLooks below may ask them to update.
        m->useSettings(*this);
        break;
      }
  }
  // Adds to the cameras the scene already lists. A camera listed twice ends with the same mask,
  // since setting or clearing the same bits again changes nothing.
  for (Node* n : w->findAllWithTag(tags::UICam))
    if (auto* cam = n->getComponent<Camera>()) UICameras.push_back(cam->refAs<Camera>());
  horizont.reset();
  // The first active horizon; else one that a lesson keeps hidden until its step, so the
  // learner's horizon settings still reach it.
  Ref<Component> hidden;
  // The callback returns nothing and cannot end the walk, so once a horizon is found each
  // remaining node returns at its first line.
  w->forEachNode(
      [&](Node& n) {
        if (horizont) return;
        for (auto& c : n.components()) {
          if (!dynamic_cast<HorizonControl*>(c.get())) continue;
          if (n.activeInHierarchy() && c->isActiveAndEnabled()) {
            horizont = c->ref();
            return;
          }
          if (!hidden) hidden = c->ref();
        }
      },
      true);
  if (!horizont) horizont = hidden;
  // Must follow the camera search, so that the cameras just added also match the visibility flag.
  SetShowFluchtpunkte(FluchtpunkteVisible);
  RestoreAidLooks();
}

// Each look is applied only when its key is stored; otherwise the field keeps the value set by the
// scene. Calling this again repeats the same assignments, so it also serves as a registered
// operation.
void MainSettings::RestoreAidLooks() {
  PreferenceStore* p = prefs();
  if (!p) return;
  auto storedColor = [&](const std::string& key) -> std::optional<Color> {
    // A colour counts as stored only with all four channels. GetColor would read a missing one as
    // 0, so a colour without its "A" value would turn fully transparent.
    for (const char* c : {"R", "G", "B", "A"})
      if (!p->hasKey(key + c)) return std::nullopt;
    return GetColor(*p, key);
  };
  // The current width is passed as the default, so a stored value of the wrong kind leaves the
  // field unchanged.
  if (p->hasKey("pLineWidth")) perspectiveLinesWidth = p->getFloat("pLineWidth", perspectiveLinesWidth);
  if (auto c = storedColor("pLineColor")) perspectiveLinesColor = *c;
  if (p->hasKey("horizontWidth")) {
    HorizontLinesWidth = p->getFloat("horizontWidth", HorizontLinesWidth);
    if (auto* h = horizon()) h->SetWidth(HorizontLinesWidth);
  }
  if (auto c = storedColor("horizontColor")) {
    HorizontalLinesColor = *c;
    if (auto* h = horizon()) h->SetColor(*c);
  }
  // Size and colour are both in their fields before the single update, because UpdateFluchtpunkte
  // takes no arguments. One stored value is enough to trigger it.
  const bool markerSize = p->hasKey("fluchtpunkteSize");
  if (markerSize) FluchtpunkteSize = p->getFloat("fluchtpunkteSize", FluchtpunkteSize);
  const auto markerColor = storedColor("fluchtpunkteColor");
  if (markerColor) FluchtpunkteColor = *markerColor;
  if (markerSize || markerColor)
    if (auto* m = markers()) m->UpdateFluchtpunkte();
}

// With a store but no saved number, progress becomes 0 even if the scene set another value;
// without a store, the scene's value stays.
void MainSettings::RestoreValuesFromPrefs() {
  log().info("Lade alten Stand...");
  // A value of another kind reads as the default (the store warns) and stays stored.
  if (PreferenceStore* p = prefs()) myProgress = p->getInt("myProgress", 0);
  isXR = GlobalVariables::isXR;
}

void MainSettings::SetLanguageChoice(Language l) {
  // An enum can hold a number outside its named values after a cast, so the value is checked
  // before it reaches the field, the store or the launch options.
  if (l != Language::English && l != Language::German) {
    log().warning("MainSettings: unknown language " + std::to_string(static_cast<int>(l)) + " ignored");
    return;
  }
  languageChoice = l;
  if (PreferenceStore* p = prefs()) p->setInt("languageChoice", static_cast<int>(l));
  // The run's language too: the next scene's settings store starts from it.
  if (World* w = world())
    if (auto* launch = w->service<LaunchOptions>()) launch->language = l;
}

void MainSettings::SetProgress(int i) {
  myProgress = i;
  if (PreferenceStore* p = prefs()) p->setInt("myProgress", i);
}

void MainSettings::SetPerspectiveLineWidth(float ff) {
  perspectiveLinesWidth = ff;
  if (PreferenceStore* p = prefs()) p->setFloat("pLineWidth", ff);
}

void MainSettings::SetHorizontLineWidth(float ff) {
  HorizontLinesWidth = ff;
  if (auto* h = horizon()) h->SetWidth(ff);
  if (PreferenceStore* p = prefs()) p->setFloat("horizontWidth", ff);
}

void MainSettings::SetFluchtpunktSize(float ff) {
  FluchtpunkteSize = ff;
  // The field must be set before this call, since the new size is not passed along.
  if (auto* m = markers()) m->UpdateFluchtpunkte();
  if (PreferenceStore* p = prefs()) p->setFloat("fluchtpunkteSize", ff);
}

void MainSettings::SetPerspectiveLineColor(Color col) {
  perspectiveLinesColor = col;
  if (PreferenceStore* p = prefs()) SaveColor(*p, "pLineColor", col);
}

void MainSettings::SetHorizontColor(Color col) {
  if (auto* h = horizon()) h->SetColor(col);
  if (PreferenceStore* p = prefs()) SaveColor(*p, "horizontColor", col);
}

void MainSettings::SetFluchtpunkteColor(Color col) {
  FluchtpunkteColor = col;
  if (auto* m = markers()) m->UpdateFluchtpunkte();
  if (PreferenceStore* p = prefs()) SaveColor(*p, "fluchtpunkteColor", col);
}

// Changes only the bits in layers and skips references that no longer resolve. For a mask of 0101
// and layers 0010, showing gives 0111 and hiding gives 0101 again.
void MainSettings::applyLayers(const std::vector<Ref<Camera>>& cameras, LayerMask layers, bool show) {
  for (const auto& ref : cameras)
    if (Camera* cam = ref.get()) cam->cullingMask = show ? (cam->cullingMask | layers) : (cam->cullingMask & ~layers);
}

void MainSettings::SetShowFluchtpunkte(bool show) {
  FluchtpunkteVisible = show;
  applyLayers(UICameras, fluchtPunkteLayerMask, show);
}

void MainSettings::ShowPerspective(bool show) {
  PerspectiveVisible = show;
  applyLayers(PerspectiveCameras, perspectiveLayerMask, show);
}

// Unlike the two switches above, this keeps no flag, so a call made while there is no horizon has
// no later effect.
void MainSettings::ShowHorizont(bool show) {
  if (auto* h = horizon()) h->ShowHorizont(show);
}

SlotStore MainSettings::slots() const { return SlotStore(prefs(), log()); }

bool MainSettings::SaveTo(int i, const std::string& content) {
  // Only a successful write lets i index the array below, so write has to refuse numbers outside
  // the slots. Returning early also keeps the mirrored text equal to what is stored.
  if (!slots().write(i, content, "MainSettings: SaveTo")) return false;
  saves[static_cast<size_t>(i)] = content;
  return true;
}

std::string MainSettings::LoadFrom(int i) {
  std::string text = slots().read(i, "MainSettings: LoadFrom");
  // The text is returned for any number, but saves has nine entries, so 9 or -1 must not be used
  // as an index.
  if (SlotStore::valid(i)) saves[static_cast<size_t>(i)] = text;
  return text;
}

// Lets a caller tell an unreadable store from an empty slot before it relies on Exists or
// LoadFrom.
bool MainSettings::slotsReadable() const {
  const PreferenceStore* p = prefs();
  return p && p->ok();
}

bool MainSettings::Exists(int i) const { return slots().filled(i, "MainSettings: Exists"); }

void MainSettings::SaveColor(PreferenceStore& prefs, const std::string& key, const Color& color) {
  // The four channels go in one call and use the same suffixes that GetColor and RestoreAidLooks
  // look for; a changed suffix would orphan stored colours.
  prefs.setMany({{key + "R", color.r}, {key + "G", color.g}, {key + "B", color.b}, {key + "A", color.a}});
}

Color MainSettings::GetColor(const PreferenceStore& prefs, const std::string& key) {
  return {prefs.getFloat(key + "R", 0), prefs.getFloat(key + "G", 0), prefs.getFloat(key + "B", 0),
          prefs.getFloat(key + "A", 0)};
}

void MainSettings::dumpState(nlohmann::json& out) const {
  out["languageChoice"] = LanguageInt();
  out["myProgress"] = myProgress;
  out["isXR"] = isXR;
  out["FluchtpunkteVisible"] = FluchtpunkteVisible;
  out["PerspectiveVisible"] = PerspectiveVisible;
}

// Scene files refer to these strings, so renaming one breaks the scenes that use it. The slot
// methods are not registered as operations and are called from C++.
void registerMainSettings(Registry& r) {
  r.add<MainSettings>("MainSettings")
      .setting("languageChoice", &MainSettings::languageChoice)
      .setting("myProgress", &MainSettings::myProgress)
      .setting("isXR", &MainSettings::isXR)
      .setting("saves", &MainSettings::saves)
      .setting("perspectiveLinesWidth", &MainSettings::perspectiveLinesWidth)
      .setting("perspectiveLinesColor", &MainSettings::perspectiveLinesColor)
      .setting("HorizontLinesWidth", &MainSettings::HorizontLinesWidth)
      .setting("HorizontalLinesColor", &MainSettings::HorizontalLinesColor)
      .setting("UICameras", &MainSettings::UICameras)
      .setting("PerspectiveCameras", &MainSettings::PerspectiveCameras)
      .setting("ScreenshotCam", &MainSettings::ScreenshotCam)
      .setting("FluchtpunkteVisible", &MainSettings::FluchtpunkteVisible)
      .setting("PerspectiveVisible", &MainSettings::PerspectiveVisible)
      .setting("fluchtPunkteLayerMask", &MainSettings::fluchtPunkteLayerMask)
      .setting("perspectiveLayerMask", &MainSettings::perspectiveLayerMask)
      .setting("FluchtpunkteSize", &MainSettings::FluchtpunkteSize)
      .setting("horizont", &MainSettings::horizont)
      .setting("FluchtpunkteColor", &MainSettings::FluchtpunkteColor)
      .setting("objectManager", &MainSettings::objectManager)
      .op("SetLanguageChoice", &MainSettings::SetLanguageChoice)
      .op("SetProgress", &MainSettings::SetProgress)
      .op("SetPerspectiveLineWidth", &MainSettings::SetPerspectiveLineWidth)
      .op("SetHorizontLineWidth", &MainSettings::SetHorizontLineWidth)
      .op("SetFluchtpunktSize", &MainSettings::SetFluchtpunktSize)
      .op("SetPerspectiveLineColor", &MainSettings::SetPerspectiveLineColor)
      .op("SetHorizontColor", &MainSettings::SetHorizontColor)
      .op("SetFluchtpunkteColor", &MainSettings::SetFluchtpunkteColor)
      .op("SetShowFluchtpunkte", &MainSettings::SetShowFluchtpunkte)
      .op("ShowPerspective", &MainSettings::ShowPerspective)
      .op("ShowHorizont", &MainSettings::ShowHorizont)
      .op("RestoreValuesFromPrefs", &MainSettings::RestoreValuesFromPrefs)
      .op("RestoreAidLooks", &MainSettings::RestoreAidLooks);
}

}  // namespace fp
