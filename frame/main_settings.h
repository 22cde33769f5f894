// MainSettings: the learner's preferences, on the managers node (tag "Important").
//
// Holds the widths, sizes and colours of the perspective lines, the horizon and the
// vanishing-point markers, the switches that show or hide markers and perspective
// lines on their cameras, the language, the progress number and the nine save slots.
// Every setter writes the preference store at once under its fixed key; when created it
// reads back "myProgress", and when first active the aids' stored widths, size and
// colours (so the learner's look of the aids survives a restart; the language does not). Other components read the public fields directly.
//
// Forwarding: horizon changes go to `horizont`, marker changes to `objectManager`
// (both found when the component first becomes active, skipped while absent).
// A stored value of the wrong kind is ignored with a warning and left in the store
// until the learner changes it. Main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "course/types.h"
#include "frame/slot_store.h"
#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Camera;
class PreferenceStore;
class HorizonControl;
class MarkerRefresh;

class MainSettings : public Component {
 public:
  static constexpr int kSlotCount = SlotStore::kCount;

  // ---- settings and state (defaults as a fresh component sets them)
  Language languageChoice = Language::German;
  int myProgress = 0;
  bool isXR = true;
  std::array<std::string, kSlotCount> saves;
  float perspectiveLinesWidth = 1;
  Color perspectiveLinesColor{0, 0, 0, 0.8f};
  float HorizontLinesWidth = 1;
  Color HorizontalLinesColor{0.5f, 0.5f, 0.5f, 1};
  std::vector<Ref<Camera>> UICameras;
  std::vector<Ref<Camera>> PerspectiveCameras;
  Ref<Camera> ScreenshotCam;
  bool FluchtpunkteVisible = false;
  bool PerspectiveVisible = true;
  LayerMask fluchtPunkteLayerMask;
  LayerMask perspectiveLayerMask;
  float FluchtpunkteSize = 100;
  Ref<Component> horizont;  // a component offering HorizonControl
  Color FluchtpunkteColor{0.5f, 0.5f, 0.5f, 1};
  Ref<Component> objectManager;  // a component offering MarkerRefresh

  // ---- setters: field, forwarding, then the preference store
  void SetLanguageChoice(Language l);
  void SetProgress(int i);
  void SetPerspectiveLineWidth(float ff);
  void SetHorizontLineWidth(float ff);
  void SetFluchtpunktSize(float ff);
  void SetPerspectiveLineColor(Color col);
  void SetHorizontColor(Color col);  // leaves HorizontalLinesColor as it is
  void SetFluchtpunkteColor(Color col);

  // ---- visibility on the cameras (not persisted)
  void SetShowFluchtpunkte(bool show);
  void ShowPerspective(bool show);
  void ShowHorizont(bool show);

  // ---- save slots 0..8; other numbers are refused with a warning
  // True when the text is in the preference store; otherwise the slot keeps what it held.
  bool SaveTo(int i, const std::string& content);
  std::string LoadFrom(int i);
  bool Exists(int i) const;
  // False when the preference store could not be opened: slots then cannot be read at all
  // (which is not the same as being empty).
  bool slotsReadable() const;

  int LanguageInt() const { return static_cast<int>(languageChoice); }
  void RestoreValuesFromPrefs();
  // The widths, size and colours of the aids as last chosen (those stored), applied to the
  // horizon and the markers; the language stays as set. Runs when first active.
  void RestoreAidLooks();

  // Colours as four floats under key + "R", "G", "B", "A"; a colour never stored reads
  // as (0, 0, 0, 0).
  static void SaveColor(PreferenceStore& prefs, const std::string& key, const Color& color);
  static Color GetColor(const PreferenceStore& prefs, const std::string& key);

  HorizonControl* horizon() const;
  MarkerRefresh* markers() const;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;
  void onStart() override;

 private:
  PreferenceStore* prefs() const;
  SlotStore slots() const;
  static void applyLayers(const std::vector<Ref<Camera>>& cameras, LayerMask layers, bool show);
};

class Registry;
void registerMainSettings(Registry& r);

}  // namespace fp
