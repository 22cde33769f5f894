// OptionsWindow: the perspective options window that the desktop key "Perspective" and
// the hand menu open: show or hide the perspective lines, the vanishing points and the
// horizon; the widths of lines and horizon, the size of the markers, and the colours of
// all three.
//
// It keeps no values of its own: every change goes to the settings store, which keeps it
// in the preference store and passes it on to the aids. Its own work is to show the
// current colours on three swatches, to connect the shared colour chooser to the swatch
// clicked last, and, when it first becomes active, to set its toggles and sliders to the
// settings' values without notifying anyone (so opening the window changes nothing).
// The desktop command hub finds it by its kind on a node tagged "Manager". Main thread
// only.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "ui/generic_window.h"

namespace fp {

class MainSettings;
class Registry;
class Toggle;
class UIColorSelector;
class UISliderWithText;
class UiImage;

class OptionsWindow : public GenericWindow {
 public:
  // ---- settings
  Ref<MainSettings> mainSettings;  // the managers node's when unset
  Ref<UIColorSelector> ColorSelector;
  Ref<UiImage> pColorImage, fColorImage, hColorImage;
  // The controls that show the current values (optional).
  Ref<Toggle> perspectiveToggle, fluchtpunkteToggle, horizontToggle;
  Ref<UISliderWithText> perspectiveWidthSlider, horizontWidthSlider, fluchtpunktSizeSlider;

  // ---- bound to the window's widgets, each forwarded to the settings store
  void SetShowPerspective(bool show);
  void SetShowFluchtpunkte(bool show);
  void SetShowHorizont(bool show);
  void SetPerspectiveLineWidth(float w);
  void SetHorizontWidth(float w);
  void SetFluchtpunktSize(float s);
  void SetHorizontColor(Color c);
  // The same, then the matching swatch shows the colour.
  void ChangePerspectiveLineColor(Color c);
  void ChangeFluchtpunktColor(Color c);
  void ChangeHorizontColor(Color c);
  // Opens the chooser on the swatch's colour and sends what it picks to that setting.
  void ChangePerspectiveLineColorClick(Ref<Node> swatch);
  void ChangeFluchtpunktColorClick(Ref<Node> swatch);
  void ChangeHorizontColorClick(Ref<Node> swatch);

  // Closing the window also closes the chooser: hidden with the window it has lost its
  // swatch, and reopened it must not offer colours that go nowhere.
  void CloseWindow() override;
  void SetWindowActive(bool active) override;
  void ToggleWindow() override;

 protected:
  void onStart() override;

 private:
  MainSettings* settings();
  void openChooser(UiImage* swatch, void (OptionsWindow::*pick)(Color));
  void showValues();
  void closeChooserIfClosed();
};

// Registers "OptionsWindow" as a GenericWindow (register the window base first).
void registerOptionsWindow(Registry& r);

}  // namespace fp
