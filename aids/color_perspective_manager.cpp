/*
 * Holds the colours, opacities and distances of two depth effects, flat and colorize, and pushes
 * them to the scene's depth materials, the ground and the camera background. Setters change a
 * field and call UpdateTextures, which writes the full set out; UpdateUIValues shows the fields in
 * the widgets. Init finds the camera and ground material and stores the four effect colours for
 * ResetColors, so it has to run before one of them changes. One shared chooser is pointed at a
 * single colour at a time and is hidden when the window closes.
 */
#include "aids/color_perspective_manager.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "frame/global_variables.h"
#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "objects/object_manager.h"
#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "ui/ui_color_selector.h"
#include "ui/ui_slider_with_text.h"

namespace fp {

namespace {

// Materials take vectors of four, so a range travels in x and y with the rest zero.
Vec4 asVector(const Vec2& range) { return {range.x, range.y, 0, 0}; }

// A distance as the fields show it: no trailing zeros ("10", "2.5").
std::string plainNumber(float v) {
  // %g keeps six significant digits and switches to an exponent for large values, so 1234567
  // becomes 1.23457e+06. Such text stays well within the 32 bytes.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Goes through the WithoutNotify setter so that refreshing the window is not taken for an edit and
// sent back through setRange. An unset field is skipped.
void showText(const Ref<InputField>& field, float v) {
  if (InputField* f = field.get()) f->SetTextWithoutNotify(plainNumber(v));
}

void showColor(const Ref<UiImage>& image, const Color& c) {
  if (UiImage* i = image.get()) i->color = c;
}

// Follows the same rule as showText: a refresh must not come back as a slider change and start
// another UpdateTextures.
void showSlider(const Ref<UISliderWithText>& slider, float v) {
  if (UISliderWithText* s = slider.get()) s->SetValueWithoutNotify(v);
}

}  // namespace

// Stores the colours as they are at the moment of the call, so running it again makes the current
// colours the ones ResetColors restores. The initDone_ tests in the other methods prevent a second
// run, but a direct call does not.
void ColorPerspectiveManager::Init() {
  // The camera that shows the scene in this device mode: the rig manager publishes it.
  // Falling back to the headset-or-desktop choice would leave touch mode's own camera
  // untouched while the desktop rig's hidden camera changed.
  if (RigManager* rig = fromManagers(rigManager, world())) {
    mainCamDesktop_ = rig->DesktopCamera;
    mainCameraXR_ = rig->XRCamera;
    // The rig's active camera wins, and the later branches serve when it is empty. On a mobile
    // device outside XR with no MobileCamera, for example, the desktop camera is taken. Without a
    // rig manager the mainCam setting stays as it was.
    if (rig->activeCamera) mainCam = rig->activeCamera;
    else if (GlobalVariables::isXR) mainCam = mainCameraXR_;
    else if (rig->deviceType == MyDeviceType::Mobile && rig->MobileCamera) mainCam = rig->MobileCamera;
    else mainCam = mainCamDesktop_;
  }
  if (!mainCam) log().warning("ColorPerspectiveManager: no camera found; the sky keeps its colour");
  // Kept apart from the object manager's list, so UpdateTextures reaches the ground even when no
  // object manager is found.
  if (MeshRenderer* g = Ground.get()) groundMaterial_ = g->material(0);
  storedflatFarColor_ = flatFarColor;
  storedflatNearColor_ = flatNearColor;
  storedColorizeFarColor_ = colorizeFarColor;
  storedColorizeNearColor_ = colorizeNearColor;
  initDone_ = true;
  UpdateUIValues();
  if (UIColorSelector* chooser = uIColorSelector.get()) chooser->node()->setActive(false);
}

// The stored colours must be the scene's: a colour or preset that comes before the first
// opening would otherwise be taken for them, and a reset would bring it back.
void ColorPerspectiveManager::ensureInit() {
  if (!initDone_) Init();
}

// The base class switches the window first, because closeChooserIfClosed reads the new state
// through IsOpen. A toggle may close the window as well as open it, hence the chooser check here
// and not in OpenWindow.
void ColorPerspectiveManager::ToggleWindow() {
  GenericWindow::ToggleWindow();
  if (!initDone_) Init();
  closeChooserIfClosed();
}

void ColorPerspectiveManager::OpenWindow() {
  GenericWindow::OpenWindow();
  if (!initDone_) Init();
}

// A call with false leaves a pending Init undone, since it is needed only once the window shows or
// a value changes.
void ColorPerspectiveManager::SetWindowActive(bool active) {
  GenericWindow::SetWindowActive(active);
  if (active && !initDone_) Init();
  closeChooserIfClosed();
}

void ColorPerspectiveManager::CloseWindow() {
  GenericWindow::CloseWindow();
  closeChooserIfClosed();
}

// A chooser left open with a closed window would send its picks to a hidden target.
void ColorPerspectiveManager::closeChooserIfClosed() {
  if (IsOpen()) return;
  if (UIColorSelector* chooser = uIColorSelector.get()) chooser->node()->setActive(false);
}

// Writes the complete set each time, so a material that joins the scene later catches up with the
// others at the next UpdateTextures. The properties are addressed by string, so a renamed one has
// to be changed here by hand; the two falloff fields go out under the names ending in
// LinearExpBlend.
void ColorPerspectiveManager::SetMaterialParameter(Material& m) const {
  m.setVector("_flatNearFar", asVector(flatColorNearFar));
  m.setVector("_flatMinMax", asVector(flatColorMinMax));
  m.setVector("_flatFarColor", flatFarColor);
  m.setVector("_flatNearColor", flatNearColor);
  m.setFloat("_flatNearOpacity", flatNearOpacity);
  m.setFloat("_flatFarOpacity", flatFarOpacity);
  m.setFloat("_flatLinearExpBlend", flatFalloff);
  m.setVector("_colorizeNearFar", asVector(colorizeNearFar));
  m.setVector("_colorizeMinMax", asVector(colorizeMinMax));
  m.setVector("_colorizeFarColor", colorizeFarColor);
  m.setVector("_colorizeNearColor", colorizeNearColor);
  m.setFloat("_colorizeNearOpacity", colorizeNearOpacity);
  m.setFloat("_colorizeFarOpacity", colorizeFarOpacity);
  m.setFloat("_colorizeLinearExpBlend", colorizeFalloff);
}

// Blends from the sky colour towards the far colour by the far opacity: at 0.25 the result is
// three quarters sky and one quarter far colour. The clamp keeps mix from running past either
// colour; the materials still receive the opacity as it was set. useSkyColor bypasses the blend.
Color ColorPerspectiveManager::backgroundColor() const {
  if (useSkyColor) return skyColor;
  return glm::mix(skyColor, flatFarColor, std::clamp(flatFarOpacity, 0.0f, 1.0f));
}

// Init here serves changes that arrive before the window was first opened. It runs after the
// caller has assigned its field, which is too late for the four stored colours, so their setters
// call ensureInit themselves.
void ColorPerspectiveManager::UpdateTextures() {
  if (!initDone_) Init();
  // Without an object manager the ground and the camera are still updated.
  if (ObjectManager* om = fromManagers(objectManager, world()))
    for (const MaterialRef& m : om->depthMaterialsInScene)
      if (m) SetMaterialParameter(*m);
  if (groundMaterial_) SetMaterialParameter(*groundMaterial_);
  if (Camera* cam = mainCam.get()) cam->backgroundColor = backgroundColor();
}

// Copies from fields to widgets only; the materials are not touched. Widgets are tested one by
// one, so a scene can leave some of them unset.
void ColorPerspectiveManager::UpdateUIValues() {
  showColor(flatFarColorImage, flatFarColor);
  showColor(flatNearColorImage, flatNearColor);
  showColor(colorizeFarColorImage, colorizeFarColor);
  showColor(colorizeNearColorImage, colorizeNearColor);
  showColor(skyColorImage, skyColor);
  // y is the far end and x the near end, matching index 1 and 0 in setRange.
  showText(flatFarInputField, flatColorNearFar.y);
  showText(flatNearInputField, flatColorNearFar.x);
  showText(colorizeFarInputField, colorizeNearFar.y);
  showText(colorizeNearInputField, colorizeNearFar.x);
  showSlider(flatFarOpacitySlider, flatFarOpacity);
  showSlider(flatNearOpacitySlider, flatNearOpacity);
  showSlider(colorizeFarOpacitySlider, colorizeFarOpacity);
  showSlider(colorizeNearOpacitySlider, colorizeNearOpacity);
  showSlider(flatFalloffSlider, flatFalloff);
  showSlider(colorizeFalloffSlider, colorizeFalloff);
  // The sun's angles are not held in this class, so they are read from the control. Without one,
  // the two sliders keep what they show.
  if (SunControl* s = lightingManager.get()) {
    showSlider(AzimuthSlider, s->GetAzimuth());
    showSlider(AltitudeSlider, s->GetAltitude());
  }
  if (Toggle* t = ColorSkySeparatToggle.get()) t->SetIsOnWithoutNotify(useSkyColor);
  if (Node* b = SkyColorButton.get()) b->setActive(useSkyColor);
}

// Index 0 is the near or minimum end and 1 the far or maximum end. Text that does not parse leaves
// the number alone: with a far distance of 10, entering "abc" logs that 10 was kept.
void ColorPerspectiveManager::setRange(Vec2& range, int index, const std::string& text, const char* what) {
  if (auto v = parsePlainNumber(text)) range[index] = *v;
  else log().warning(std::string("ColorPerspectiveManager: ") + what + " '" + text + "' is not a number; kept " +
                     plainNumber(range[index]));
  UpdateTextures();
}

// Range and index choose what changes; the last argument is just wording for the warning.
void ColorPerspectiveManager::SetFlatRangeNear(std::string t) { setRange(flatColorNearFar, 0, t, "air near distance"); }
void ColorPerspectiveManager::SetFlatRangeFar(std::string t) { setRange(flatColorNearFar, 1, t, "air far distance"); }
void ColorPerspectiveManager::SetFlatRangeMin(std::string t) { setRange(flatColorMinMax, 0, t, "air minimum"); }
void ColorPerspectiveManager::SetFlatRangeMax(std::string t) { setRange(flatColorMinMax, 1, t, "air maximum"); }
void ColorPerspectiveManager::SetColorizeRangeNear(std::string t) { setRange(colorizeNearFar, 0, t, "tint near distance"); }
void ColorPerspectiveManager::SetColorizeRangeFar(std::string t) { setRange(colorizeNearFar, 1, t, "tint far distance"); }
void ColorPerspectiveManager::SetColorizeRangeMin(std::string t) { setRange(colorizeMinMax, 0, t, "tint minimum"); }
void ColorPerspectiveManager::SetColorizeRangeMax(std::string t) { setRange(colorizeMinMax, 1, t, "tint maximum"); }

// Opacities and falloffs are not among the values ResetColors restores, so they can be assigned
// before UpdateTextures runs a first Init.
void ColorPerspectiveManager::SetFlatNearOpacity(float v) { flatNearOpacity = v; UpdateTextures(); }
void ColorPerspectiveManager::SetFlatFarOpacity(float v) { flatFarOpacity = v; UpdateTextures(); }
void ColorPerspectiveManager::SetColorizeNearOpacity(float v) { colorizeNearOpacity = v; UpdateTextures(); }
void ColorPerspectiveManager::SetColorizeFarOpacity(float v) { colorizeFarOpacity = v; UpdateTextures(); }
void ColorPerspectiveManager::SetFlatFalloff(float v) { flatFalloff = v; UpdateTextures(); }
void ColorPerspectiveManager::SetColorizeFalloff(float v) { colorizeFalloff = v; UpdateTextures(); }

// pick is the setter that will receive the choices, so a picked colour takes the same path as a
// direct call: field, materials and background, then widgets.
void ColorPerspectiveManager::openChooser(const Color& current, void (ColorPerspectiveManager::*pick)(Color)) {
  UIColorSelector* chooser = uIColorSelector.get();
  if (!chooser) {
    log().warning("ColorPerspectiveManager: no colour chooser to open");
    return;
  }
  chooser->node()->setActive(true);
  // SetStartColor drops the earlier target's listener: later picks reach only this one.
  chooser->SetStartColor(current);
  // The listener holds a Ref instead of this, because the chooser is a separate component and may
  // outlive the manager; a pick that arrives afterwards finds null and is dropped. It has to be
  // added after SetStartColor, which would otherwise remove it too.
  Ref<ColorPerspectiveManager> me = refAs<ColorPerspectiveManager>();
  chooser->onColorPicked.addListener([me, pick](Color c) {
    if (ColorPerspectiveManager* w = me.get()) (w->*pick)(c);
  });
}

// Passing the current value lets the chooser start from the colour being changed.
void ColorPerspectiveManager::ChangeFlatFarColor() { openChooser(flatFarColor, &ColorPerspectiveManager::SetFlatFarColor); }
void ColorPerspectiveManager::ChangeFlatNearColor() { openChooser(flatNearColor, &ColorPerspectiveManager::SetFlatNearColor); }
void ColorPerspectiveManager::ChangeColorizeFarColor() {
  openChooser(colorizeFarColor, &ColorPerspectiveManager::SetColorizeFarColor);
}
void ColorPerspectiveManager::ChangeColorizeNearColor() {
  openChooser(colorizeNearColor, &ColorPerspectiveManager::SetColorizeNearColor);
}
void ColorPerspectiveManager::ChangeSkyColor() { openChooser(skyColor, &ColorPerspectiveManager::SetSkyColor); }

// The order matters: if the scene's colour is blue and red were assigned before Init ran, red
// would be stored and ResetColors would return red. UpdateUIValues at the end repaints the
// colour's image in the window.
void ColorPerspectiveManager::SetFlatFarColor(Color c) {
  ensureInit();
  flatFarColor = c;
  UpdateTextures();
  UpdateUIValues();
}
void ColorPerspectiveManager::SetFlatNearColor(Color c) {
  ensureInit();
  flatNearColor = c;
  UpdateTextures();
  UpdateUIValues();
}
void ColorPerspectiveManager::SetColorizeFarColor(Color c) {
  ensureInit();
  colorizeFarColor = c;
  UpdateTextures();
  UpdateUIValues();
}
void ColorPerspectiveManager::SetColorizeNearColor(Color c) {
  ensureInit();
  colorizeNearColor = c;
  UpdateTextures();
  UpdateUIValues();
}
// Needs no ensureInit, because the sky colour is not stored and ResetColors leaves it alone. With
// useSkyColor off it still shows in the background as long as flatFarOpacity is below 1.
void ColorPerspectiveManager::SetSkyColor(Color c) { skyColor = c; UpdateTextures(); UpdateUIValues(); }

// Switches backgroundColor between the plain sky colour and the blend, and shows the sky colour
// button just while the plain colour is in use.
void ColorPerspectiveManager::ToggleUseSkyColor(bool on) {
  if (Node* b = SkyColorButton.get()) b->setActive(on);
  useSkyColor = on;
  UpdateTextures();
}

// The four callers share one warning key, so a missing control is logged for the first value tried
// and not again for the others. Callers must test the result for null.
SunControl* ColorPerspectiveManager::sun(const char* what) {
  SunControl* s = lightingManager.get();
  if (!s) log().warningOnce("ColorPerspectiveManager.noSun", std::string("ColorPerspectiveManager: no lighting manager; the sun's ") + what + " is not changed");
  return s;
}

// These values go straight to the sun control and no copy is kept here, so neither Init nor
// UpdateTextures is needed.
void ColorPerspectiveManager::SetLightAzimut(float v) { if (SunControl* s = sun("azimuth")) s->ChangeAzimuth(v); }
void ColorPerspectiveManager::SetLightAltitude(float v) { if (SunControl* s = sun("altitude")) s->ChangeAltitude(v); }
void ColorPerspectiveManager::SetLightIntensity(float v) { if (SunControl* s = sun("intensity")) s->ChangeLightIntensity(v); }
void ColorPerspectiveManager::SetShadowStrength(float v) { if (SunControl* s = sun("shadow strength")) s->ChangeShadowStrength(v); }

// With a far opacity of 1 the background becomes the dark blue far colour entirely, unless
// useSkyColor is on and keeps the sky colour. Ranges, near opacity, falloff and the colorize
// values stay as they were.
void ColorPerspectiveManager::SetToNight() {
  ensureInit();
  flatNearColor = {0, 0, 0, 1};
  flatFarColor = {0, 0, 0.2f, 1};
  flatFarOpacity = 1;
  UpdateTextures();
  UpdateUIValues();
}

// Changes the same three fields as SetToNight, so going from one preset to the other leaves
// nothing of the first behind.
void ColorPerspectiveManager::SetToWhiteFog() {
  ensureInit();
  flatNearColor = {1, 1, 1, 1};
  flatFarColor = {1, 1, 1, 1};
  flatFarOpacity = 1;
  UpdateTextures();
  UpdateUIValues();
}

// Puts back the four stored colours and nothing else, so a far opacity of 1 set by a preset
// remains. On a reset before the first opening, ensureInit stores the current colours first;
// otherwise the still unfilled stored fields would be copied over them.
void ColorPerspectiveManager::ResetColors() {
  ensureInit();
  flatFarColor = storedflatFarColor_;
  flatNearColor = storedflatNearColor_;
  colorizeFarColor = storedColorizeFarColor_;
  colorizeNearColor = storedColorizeNearColor_;
  UpdateTextures();
  UpdateUIValues();
}

void ColorPerspectiveManager::dumpState(nlohmann::json& out) const {
  GenericWindow::dumpState(out);
  out["initDone"] = initDone_;
  out["flatColorNearFar"] = toJson(flatColorNearFar);
  out["flatFarColor"] = toJson(flatFarColor);
  out["flatNearColor"] = toJson(flatNearColor);
  out["flatFarOpacity"] = flatFarOpacity;
  out["flatNearOpacity"] = flatNearOpacity;
  out["colorizeNearFar"] = toJson(colorizeNearFar);
  out["colorizeFarColor"] = toJson(colorizeFarColor);
  out["colorizeNearColor"] = toJson(colorizeNearColor);
  out["colorizeFarOpacity"] = colorizeFarOpacity;
  out["colorizeNearOpacity"] = colorizeNearOpacity;
  out["skyColor"] = toJson(skyColor);
  out["useSkyColor"] = useSkyColor;
  // Worked out by the same function UpdateTextures uses, so it reflects the current fields even if
  // the camera has not been given them yet.
  out["background"] = toJson(backgroundColor());
  // Empty text means that no camera has been found so far.
  out["mainCam"] = mainCam ? mainCam->node()->name() : "";
}

void registerColorPerspectiveManager(Registry& r) {
  using C = ColorPerspectiveManager;
  // The range ops take text, which setRange parses, whereas the opacity, falloff and light ops
  // take numbers and the colour setters a Color. Whatever calls an op has to supply the matching
  // type.
  r.add<C, GenericWindow>("ColorPerspectiveManager")
      .setting("objectManager", &C::objectManager)
      .setting("rigManager", &C::rigManager)
      .setting("flatColorNearFar", &C::flatColorNearFar)
      .setting("flatColorMinMax", &C::flatColorMinMax)
      .setting("flatFarColor", &C::flatFarColor)
      .setting("flatNearColor", &C::flatNearColor)
      .setting("flatNearOpacity", &C::flatNearOpacity)
      .setting("flatFarOpacity", &C::flatFarOpacity)
      .setting("flatFalloff", &C::flatFalloff)
      .setting("colorizeNearFar", &C::colorizeNearFar)
      .setting("colorizeMinMax", &C::colorizeMinMax)
      .setting("colorizeFarColor", &C::colorizeFarColor)
      .setting("colorizeNearColor", &C::colorizeNearColor)
      .setting("colorizeNearOpacity", &C::colorizeNearOpacity)
      .setting("colorizeFarOpacity", &C::colorizeFarOpacity)
      .setting("colorizeFalloff", &C::colorizeFalloff)
      .setting("skyColor", &C::skyColor)
      .setting("useSkyColor", &C::useSkyColor)
      .setting("lightingManager", &C::lightingManager)
      .setting("Ground", &C::Ground)
      .setting("uIColorSelector", &C::uIColorSelector)
      .setting("mainCam", &C::mainCam)
      .setting("flatFarColorImage", &C::flatFarColorImage)
      .setting("flatNearColorImage", &C::flatNearColorImage)
      .setting("colorizeFarColorImage", &C::colorizeFarColorImage)
      .setting("colorizeNearColorImage", &C::colorizeNearColorImage)
      .setting("skyColorImage", &C::skyColorImage)
      .setting("flatNearInputField", &C::flatNearInputField)
      .setting("flatFarInputField", &C::flatFarInputField)
      .setting("colorizeNearInputField", &C::colorizeNearInputField)
      .setting("colorizeFarInputField", &C::colorizeFarInputField)
      .setting("flatFarOpacitySlider", &C::flatFarOpacitySlider)
      .setting("flatNearOpacitySlider", &C::flatNearOpacitySlider)
      .setting("colorizeFarOpacitySlider", &C::colorizeFarOpacitySlider)
      .setting("colorizeNearOpacitySlider", &C::colorizeNearOpacitySlider)
      .setting("AzimuthSlider", &C::AzimuthSlider)
      .setting("AltitudeSlider", &C::AltitudeSlider)
      .setting("flatFalloffSlider", &C::flatFalloffSlider)
      .setting("colorizeFalloffSlider", &C::colorizeFalloffSlider)
      .setting("ColorSkySeparatToggle", &C::ColorSkySeparatToggle)
      .setting("SkyColorButton", &C::SkyColorButton)
      .op("SetFlatRangeNear", &C::SetFlatRangeNear)
      .op("SetFlatRangeFar", &C::SetFlatRangeFar)
      .op("SetFlatRangeMin", &C::SetFlatRangeMin)
      .op("SetFlatRangeMax", &C::SetFlatRangeMax)
      .op("SetColorizeRangeNear", &C::SetColorizeRangeNear)
      .op("SetColorizeRangeFar", &C::SetColorizeRangeFar)
      .op("SetColorizeRangeMin", &C::SetColorizeRangeMin)
      .op("SetColorizeRangeMax", &C::SetColorizeRangeMax)
      .op("SetFlatNearOpacity", &C::SetFlatNearOpacity)
      .op("SetFlatFarOpacity", &C::SetFlatFarOpacity)
      .op("SetColorizeNearOpacity", &C::SetColorizeNearOpacity)
      .op("SetColorizeFarOpacity", &C::SetColorizeFarOpacity)
      .op("SetFlatFalloff", &C::SetFlatFalloff)
      .op("SetColorizeFalloff", &C::SetColorizeFalloff)
      .op("ChangeFlatFarColor", &C::ChangeFlatFarColor)
      .op("ChangeFlatNearColor", &C::ChangeFlatNearColor)
      .op("ChangeColorizeFarColor", &C::ChangeColorizeFarColor)
      .op("ChangeColorizeNearColor", &C::ChangeColorizeNearColor)
      .op("ChangeSkyColor", &C::ChangeSkyColor)
      .op("SetFlatFarColor", &C::SetFlatFarColor)
      .op("SetFlatNearColor", &C::SetFlatNearColor)
      .op("SetColorizeFarColor", &C::SetColorizeFarColor)
      .op("SetColorizeNearColor", &C::SetColorizeNearColor)
      .op("SetSkyColor", &C::SetSkyColor)
      .op("ToggleUseSkyColor", &C::ToggleUseSkyColor)
      .op("SetLightAzimut", &C::SetLightAzimut)
      .op("SetLightAltitude", &C::SetLightAltitude)
      .op("SetLightIntensity", &C::SetLightIntensity)
      .op("SetShadowStrength", &C::SetShadowStrength)
      .op("SetToNight", &C::SetToNight)
      .op("SetToWhiteFog", &C::SetToWhiteFog)
      .op("ResetColors", &C::ResetColors)
      .op("UpdateTextures", &C::UpdateTextures)
      .op("UpdateUIValues", &C::UpdateUIValues)
      .op("Init", &C::Init);
}

}  // namespace fp
