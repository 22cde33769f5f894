/*
 * Passes the window's widget calls on to the settings store and keeps the swatches and the colour
 * chooser in step with them. At start the store's colours go to the swatches and its other values
 * to the toggles and sliders. A click on a swatch opens the chooser on that swatch's colour, and a
 * pick returns through the matching Change method, which updates the store and then the swatch.
 * The three window overrides let the base class act first and then hide the chooser if the window
 * ended up closed.
 */
#include "aids/options_window.h"

#include "aids/draw_horizont.h"
#include "frame/main_settings.h"
#include "frame/managers_lookup.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "ui/ui_color_selector.h"
#include "ui/ui_slider_with_text.h"

namespace fp {

// Without a store the warning appears once and the callers skip their change, so the window still
// works but nothing is kept.
MainSettings* OptionsWindow::settings() {
  MainSettings* ms = fromManagers(mainSettings, world());
  if (!ms) log().warningOnce("OptionsWindow.noSettings", "OptionsWindow: no settings store; changes are not kept");
  return ms;
}

void OptionsWindow::onStart() {
  MainSettings* ms = settings();
  if (!ms) return;
  if (UiImage* h = hColorImage.get()) h->color = ms->HorizontalLinesColor;
  if (UiImage* p = pColorImage.get()) p->color = ms->perspectiveLinesColor;
  if (UiImage* f = fColorImage.get()) f->color = ms->FluchtpunkteColor;
  showValues();
}

void OptionsWindow::showValues() {
  // Needs a live store in mainSettings, which is used below without a null check. The one caller,
  // onStart, returns early when settings() finds none.
  MainSettings* ms = mainSettings.get();
  if (Toggle* t = perspectiveToggle.get()) t->SetIsOnWithoutNotify(ms->PerspectiveVisible);
  if (Toggle* t = fluchtpunkteToggle.get()) t->SetIsOnWithoutNotify(ms->FluchtpunkteVisible);
  if (Toggle* t = horizontToggle.get())
    if (auto* h = dynamic_cast<DrawHorizont*>(ms->horizont.get())) t->SetIsOnWithoutNotify(h->isVisible);
  if (auto* s = perspectiveWidthSlider.get()) s->SetValueWithoutNotify(ms->perspectiveLinesWidth);
  if (auto* s = horizontWidthSlider.get()) s->SetValueWithoutNotify(ms->HorizontLinesWidth);
  if (auto* s = fluchtpunktSizeSlider.get()) s->SetValueWithoutNotify(ms->FluchtpunkteSize);
}

void OptionsWindow::SetShowPerspective(bool show) {
  if (auto* ms = settings()) ms->ShowPerspective(show);
}
void OptionsWindow::SetShowFluchtpunkte(bool show) {
  if (auto* ms = settings()) ms->SetShowFluchtpunkte(show);
}
void OptionsWindow::SetShowHorizont(bool show) {
  if (auto* ms = settings()) ms->ShowHorizont(show);
}
void OptionsWindow::SetPerspectiveLineWidth(float w) {
  if (auto* ms = settings()) ms->SetPerspectiveLineWidth(w);
}
void OptionsWindow::SetHorizontWidth(float w) {
  if (auto* ms = settings()) ms->SetHorizontLineWidth(w);
}
void OptionsWindow::SetFluchtpunktSize(float s) {
  if (auto* ms = settings()) ms->SetFluchtpunktSize(s);
}
void OptionsWindow::SetHorizontColor(Color c) {
  if (auto* ms = settings()) ms->SetHorizontColor(c);
}

void OptionsWindow::ChangePerspectiveLineColor(Color c) {
  if (auto* ms = settings()) ms->SetPerspectiveLineColor(c);
  // The swatch takes the colour even when no store was found. As openChooser starts from the
  // swatch, the next click begins at the colour picked last.
  if (UiImage* p = pColorImage.get()) p->color = c;
}
void OptionsWindow::ChangeFluchtpunktColor(Color c) {
  if (auto* ms = settings()) ms->SetFluchtpunkteColor(c);
  if (UiImage* f = fColorImage.get()) f->color = c;
}
void OptionsWindow::ChangeHorizontColor(Color c) {
  if (auto* ms = settings()) ms->SetHorizontColor(c);
  if (UiImage* h = hColorImage.get()) h->color = c;
}

// Serves all three swatches: `pick` is the Change method that receives each picked colour. A
// missing swatch starts the chooser at white, and picks still reach the setting.
void OptionsWindow::openChooser(UiImage* swatch, void (OptionsWindow::*pick)(Color)) {
  UIColorSelector* chooser = ColorSelector.get();
  if (!chooser) {
    log().warning("OptionsWindow: no colour chooser to open");
    return;
  }
  // SetStartColor drops the previous swatch's listener, so only the last one clicked hears.
  chooser->SetStartColor(swatch ? swatch->color : Color(1, 1, 1, 1));
  Ref<OptionsWindow> me = refAs<OptionsWindow>();
  // Must come after SetStartColor, which would otherwise drop this new listener too. The listener
  // is held by the chooser and may outlast the window, so it captures a Ref and checks it on each
  // pick instead of holding a bare pointer.
  chooser->onColorPicked.addListener([me, pick](Color c) {
    if (OptionsWindow* w = me.get()) (w->*pick)(c);
  });
}

// The node passed by the click is not used; the swatch comes from the pColorImage setting. The
// other two click handlers work the same way with their own swatch.
void OptionsWindow::ChangePerspectiveLineColorClick(Ref<Node>) {
  openChooser(pColorImage.get(), &OptionsWindow::ChangePerspectiveLineColor);
}
void OptionsWindow::ChangeFluchtpunktColorClick(Ref<Node>) {
  openChooser(fColorImage.get(), &OptionsWindow::ChangeFluchtpunktColor);
}
void OptionsWindow::ChangeHorizontColorClick(Ref<Node>) {
  openChooser(hColorImage.get(), &OptionsWindow::ChangeHorizontColor);
}

// Has to run after the base call, so that IsOpen gives the new state. Toggling or activating can
// also leave the window open, and then the chooser is left alone.
void OptionsWindow::closeChooserIfClosed() {
  if (IsOpen()) return;
  if (UIColorSelector* chooser = ColorSelector.get()) chooser->node()->setActive(false);
}

void OptionsWindow::CloseWindow() {
  GenericWindow::CloseWindow();
  closeChooserIfClosed();
}

void OptionsWindow::SetWindowActive(bool active) {
  GenericWindow::SetWindowActive(active);
  closeChooserIfClosed();
}

void OptionsWindow::ToggleWindow() {
  GenericWindow::ToggleWindow();
  closeChooserIfClosed();
}

void registerOptionsWindow(Registry& r) {
  // SetHorizontColor and ChangeHorizontColor both reach the same store setting, but only the
  // second repaints the swatch; a widget bound to the first leaves the swatch at its old colour.
  r.add<OptionsWindow, GenericWindow>("OptionsWindow")
      .setting("mainSettings", &OptionsWindow::mainSettings)
      .setting("ColorSelector", &OptionsWindow::ColorSelector)
      .setting("pColorImage", &OptionsWindow::pColorImage)
      .setting("fColorImage", &OptionsWindow::fColorImage)
      .setting("hColorImage", &OptionsWindow::hColorImage)
      .setting("perspectiveToggle", &OptionsWindow::perspectiveToggle)
      .setting("fluchtpunkteToggle", &OptionsWindow::fluchtpunkteToggle)
      .setting("horizontToggle", &OptionsWindow::horizontToggle)
      .setting("perspectiveWidthSlider", &OptionsWindow::perspectiveWidthSlider)
      .setting("horizontWidthSlider", &OptionsWindow::horizontWidthSlider)
      .setting("fluchtpunktSizeSlider", &OptionsWindow::fluchtpunktSizeSlider)
      .op("SetShowPerspective", &OptionsWindow::SetShowPerspective)
      .op("SetShowFluchtpunkte", &OptionsWindow::SetShowFluchtpunkte)
      .op("SetShowHorizont", &OptionsWindow::SetShowHorizont)
      .op("SetPerspectiveLineWidth", &OptionsWindow::SetPerspectiveLineWidth)
      .op("SetHorizontWidth", &OptionsWindow::SetHorizontWidth)
      .op("SetFluchtpunktSize", &OptionsWindow::SetFluchtpunktSize)
      .op("SetHorizontColor", &OptionsWindow::SetHorizontColor)
      .op("ChangePerspectiveLineColor", &OptionsWindow::ChangePerspectiveLineColor)
      .op("ChangeFluchtpunktColor", &OptionsWindow::ChangeFluchtpunktColor)
      .op("ChangeHorizontColor", &OptionsWindow::ChangeHorizontColor)
      .op("ChangePerspectiveLineColorClick", &OptionsWindow::ChangePerspectiveLineColorClick)
      .op("ChangeFluchtpunktColorClick", &OptionsWindow::ChangeFluchtpunktColorClick)
      .op("ChangeHorizontColorClick", &OptionsWindow::ChangeHorizontColorClick);
}

}  // namespace fp
