#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "aids/color_perspective_manager.h"
#include "aids/sun_control.h"
#include "frame/global_variables.h"
#include "frame/rig_manager.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "tests/objects/objects_test_support.h"
#include "ui/ui_color_selector.h"
#include "ui/ui_slider_with_text.h"

namespace fp::test {
namespace {

using nlohmann::json;

const char* kPanel = "Windows/Colour Perspective Window/Content/Panel/";

// The sun as the window sees it: remembers what it was sent.
struct FakeSun : Component, SunControl {
  float azimuth = 1.8f, altitude = 0.45f, intensity = -1, shadow = -1;
  void ChangeAzimuth(float v) override { azimuth = v; }
  void ChangeAltitude(float v) override { altitude = v; }
  void ChangeLightIntensity(float v) override { intensity = v; }
  void ChangeShadowStrength(float v) override { shadow = v; }
  float GetAzimuth() const override { return azimuth; }
  float GetAltitude() const override { return altitude; }
};

// The real window template beside three rigs (headset, desktop, touch), a ground and the
// sun, in the given device mode; the window is opened and a near and a far box placed.
struct ColourWorld : ObjectsWorld {
  explicit ColourWorld(MyDeviceType mode = MyDeviceType::Desktop) : ObjectsWorld(json::object(), json::array(), false) {
    GlobalVariables::deviceType = mode;
    GlobalVariables::isXR = mode == MyDeviceType::XR;
    tw->registry().add<FakeSun>("FakeSun");
    auto cam = [](const char* id, const char* name) {
      return json{{"id", id}, {"name", name}, {"components", {{{"type", "Camera"}, {"backgroundColor", {0.1, 0.1, 0.1, 1}}}}}};
    };
    json rigs = {{"id", "rigs"},
                 {"name", "Rigs"},
                 {"components",
                  {{{"type", "RigManager"},
                    {"XRRig", "#xr"},
                    {"DesktopRig", "#desk"},
                    {"MobileRig", "#touch"},
                    {"XRCamera", "#xrCam/Camera"},
                    {"DesktopCamera", "#deskCam/Camera"},
                    {"MobileCamera", "#touchCam/Camera"}}}},
                 {"children",
                  {{{"id", "xr"}, {"name", "XR"}, {"children", {cam("xrCam", "XR Camera")}}},
                   {{"id", "desk"}, {"name", "Desk"}, {"children", {cam("deskCam", "Desktop Camera")}}},
                   {{"id", "touch"}, {"name", "Touch"}, {"children", {cam("touchCam", "Mobile Camera")}}}}}};
    json ground = {{"id", "ground"},
                   {"name", "Ground"},
                   {"components", {{{"type", "MeshRenderer"}, {"mesh", "mesh:plane"}, {"materials", {"material:Ground"}}}}}};
    json sun = {{"id", "sun"}, {"name", "Sun"}, {"components", {{{"type", "FakeSun"}}}}};
    json window = {{"id", "cpWindow"},
                   {"template", "ColorPerspectiveWindow"},
                   {"components",
                    {{{"type", "ColorPerspectiveManager"},
                      {"Ground", "#ground/MeshRenderer"},
                      {"rigManager", "#rigs/RigManager"},
                      {"lightingManager", "#sun/FakeSun"}}}}};
    loadScene(json::object(), {rigs, ground, sun, {{"id", "windows"}, {"name", "Windows"}, {"children", {window}}}});
    nearBox = placeNow("Box", {0, 0.5f, 1});
    farBox = placeNow("Box", {0, 0.5f, 40});
  }
  ~ColourWorld() { GlobalVariables::reset(); }

  ColorPerspectiveManager& cp() { return *tw->find("Windows/Colour Perspective Window")->getComponent<ColorPerspectiveManager>(); }
  template <class T>
  T& at(const std::string& path) {
    Node* n = tw->find(kPanel + path);
    EXPECT_TRUE(n) << path;
    return *n->getComponent<T>();
  }
  void click(const std::string& path) { at<Button>(path).onClick.invoke(); }
  UIColorSelector& chooser() { return at<UIColorSelector>("Chooser Place/Colour Chooser"); }
  Camera& camera(const char* name) { return *tw->find(std::string("Rigs/") + name)->getComponentInChildren<Camera>(true); }
  MaterialRef groundMat() { return tw->find("Ground")->getComponent<MeshRenderer>()->material(0); }
  FakeSun& sun() { return *tw->find("Sun")->getComponent<FakeSun>(); }
  void open() {
    cp().ToggleWindow();
    tw.step(1);
  }
  Node* nearBox = nullptr;
  Node* farBox = nullptr;
};

// Each material that the window writes: both boxes' own materials and the ground's.
std::vector<MaterialRef> written(ColourWorld& w) {
  return {ColourWorld::solidMat(w.nearBox), ColourWorld::solidMat(w.farBox), w.groundMat()};
}

// The object shader offers every property the window writes, with the type it is written as.
TEST(ColorPerspectiveManager, TheObjectShaderOffersEveryProperty) {
  ColourWorld w;
  MaterialRef m = ColourWorld::solidMat(w.nearBox);
  ASSERT_TRUE(m);
  for (const char* p : {"_flatNearFar", "_flatMinMax", "_flatFarColor", "_flatNearColor", "_flatNearOpacity",
                        "_flatFarOpacity", "_flatLinearExpBlend", "_colorizeNearFar", "_colorizeMinMax",
                        "_colorizeFarColor", "_colorizeNearColor", "_colorizeNearOpacity", "_colorizeFarOpacity",
                        "_colorizeLinearExpBlend"})
    EXPECT_TRUE(m->declares(p)) << p;
  w.open();
  w.cp().UpdateTextures();
  EXPECT_TRUE(m->unknownProperties().empty());
}

struct ControlCase {
  const char* name;
  const char* path;  // under the panel
  bool field;        // a plain distance field (else a slider with a number field)
  const char* typed;
  float expected;
  std::function<float(const ColorPerspectiveManager&)> value;
  const char* property;
  int component;  // of a vector property; -1 for a float
};

class ColourControls : public ::testing::TestWithParam<ControlCase> {};

// A number typed into a control reaches the manager and, at once, every listed material
// and the ground.
TEST_P(ColourControls, ReachManagerAndMaterials) {
  const ControlCase& c = GetParam();
  ColourWorld w;
  w.open();
  if (c.field) w.at<InputField>(c.path).onEndEdit.invoke(c.typed);
  else w.at<UISliderWithText>(c.path).SetSliderValue(c.typed);
  EXPECT_NEAR(c.value(w.cp()), c.expected, 1e-5f);
  for (const MaterialRef& m : written(w)) {
    const float got = c.component < 0 ? m->getFloat(c.property) : m->getVector(c.property)[c.component];
    EXPECT_NEAR(got, c.expected, 1e-5f) << m->name() << " " << c.property;
  }
}

using C = ColorPerspectiveManager;
INSTANTIATE_TEST_SUITE_P(
    Window, ColourControls,
    ::testing::Values(
        ControlCase{"AirNearOpacity", "Air Near Row/Opacity", false, "40", 0.4f, [](const C& m) { return m.flatNearOpacity; }, "_flatNearOpacity", -1},
        ControlCase{"AirFarOpacity", "Air Far Row/Opacity", false, "75", 0.75f, [](const C& m) { return m.flatFarOpacity; }, "_flatFarOpacity", -1},
        ControlCase{"TintNearOpacity", "Tint Near Row/Opacity", false, "20", 0.2f, [](const C& m) { return m.colorizeNearOpacity; }, "_colorizeNearOpacity", -1},
        ControlCase{"TintFarOpacity", "Tint Far Row/Opacity", false, "100", 1.0f, [](const C& m) { return m.colorizeFarOpacity; }, "_colorizeFarOpacity", -1},
        ControlCase{"AirFalloff", "Air Falloff Row/Falloff", false, "30", 0.3f, [](const C& m) { return m.flatFalloff; }, "_flatLinearExpBlend", -1},
        ControlCase{"TintFalloff", "Tint Falloff Row/Falloff", false, "10", 0.1f, [](const C& m) { return m.colorizeFalloff; }, "_colorizeLinearExpBlend", -1},
        ControlCase{"AirNearDistance", "Air Near Row/Distance", true, "3.5", 3.5f, [](const C& m) { return m.flatColorNearFar.x; }, "_flatNearFar", 0},
        ControlCase{"AirFarDistance", "Air Far Row/Distance", true, "25", 25.0f, [](const C& m) { return m.flatColorNearFar.y; }, "_flatNearFar", 1},
        ControlCase{"TintNearDistance", "Tint Near Row/Distance", true, "2", 2.0f, [](const C& m) { return m.colorizeNearFar.x; }, "_colorizeNearFar", 0},
        ControlCase{"TintFarDistance", "Tint Far Row/Distance", true, "60,5", 60.5f, [](const C& m) { return m.colorizeNearFar.y; }, "_colorizeNearFar", 1}),
    [](const ::testing::TestParamInfo<ControlCase>& i) { return std::string(i.param.name); });

struct ColourButtonCase {
  const char* name;
  const char* button;
  const char* swatch;
  std::function<Color(const ColorPerspectiveManager&)> value;
  const char* property;  // nullptr: the sky
};

class ColourButtons : public ::testing::TestWithParam<ColourButtonCase> {};

// A colour field opens the chooser on its colour; each pick reaches the manager, the
// field's swatch and the materials (the sky: the camera's background) at once.
TEST_P(ColourButtons, OpenTheChooserAndApplyEachPick) {
  const ColourButtonCase& c = GetParam();
  ColourWorld w;
  w.open();
  EXPECT_FALSE(w.chooser().node()->activeSelf()) << "hidden until a colour field is clicked";
  if (!c.property) w.at<Toggle>("Sky Row/Toggle").SetIsOn(true);
  const Color before = c.value(w.cp());
  w.click(c.button);
  EXPECT_TRUE(w.chooser().node()->activeInHierarchy());
  EXPECT_EQ(w.chooser().GetColor(), before) << "opens on the current colour";
  for (const Color pick : {Color(1, 0, 0, 1), Color(0.2f, 0.3f, 0.4f, 1)}) {
    w.chooser().SetNewColor(pick);
    EXPECT_EQ(c.value(w.cp()), pick);
    EXPECT_EQ(w.at<UiImage>(c.swatch).color, pick);
    if (c.property)
      for (const MaterialRef& m : written(w)) EXPECT_EQ(m->getVector(c.property), pick) << m->name();
    else
      EXPECT_EQ(w.camera("Desk").backgroundColor, pick);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Window, ColourButtons,
    ::testing::Values(
        ColourButtonCase{"AirNear", "Air Near Row/Colour", "Air Near Row/Colour/Swatch", [](const C& m) { return m.flatNearColor; }, "_flatNearColor"},
        ColourButtonCase{"AirFar", "Air Far Row/Colour", "Air Far Row/Colour/Swatch", [](const C& m) { return m.flatFarColor; }, "_flatFarColor"},
        ColourButtonCase{"TintNear", "Tint Near Row/Colour", "Tint Near Row/Colour/Swatch", [](const C& m) { return m.colorizeNearColor; }, "_colorizeNearColor"},
        ColourButtonCase{"TintFar", "Tint Far Row/Colour", "Tint Far Row/Colour/Swatch", [](const C& m) { return m.colorizeFarColor; }, "_colorizeFarColor"},
        ColourButtonCase{"Sky", "Sky Row/Colour", "Sky Row/Colour/Swatch", [](const C& m) { return m.skyColor; }, nullptr}),
    [](const ::testing::TestParamInfo<ColourButtonCase>& i) { return std::string(i.param.name); });

// Picking for one target and then another: later picks change only the second.
TEST(ColorPerspectiveManager, APickReachesOnlyTheLastColourFieldClicked) {
  ColourWorld w;
  w.open();
  w.click("Air Far Row/Colour");
  w.chooser().SetNewColor({1, 0, 0, 1});
  w.at<Toggle>("Sky Row/Toggle").SetIsOn(true);
  w.click("Sky Row/Colour");
  w.chooser().SetNewColor({0, 1, 0, 1});
  EXPECT_EQ(w.cp().flatFarColor, Color(1, 0, 0, 1));
  EXPECT_EQ(w.cp().skyColor, Color(0, 1, 0, 1));
}

// Closing the window closes an open chooser with it.
TEST(ColorPerspectiveManager, ClosingTheWindowClosesTheChooser) {
  ColourWorld w;
  w.open();
  w.click("Air Far Row/Colour");
  ASSERT_TRUE(w.chooser().node()->activeSelf());
  w.click("TitleBar/CloseButton");
  EXPECT_FALSE(w.cp().IsOpen());
  EXPECT_FALSE(w.chooser().node()->activeSelf());
}

struct SkyCase {
  bool useSky;
  float farOpacity;
  Color expected;
};

class SkyBackground : public ::testing::TestWithParam<SkyCase> {};

// The sky: its own colour when coloured separately; else blended towards the far air
// colour as strongly as distant objects are (the opacity held to 0..1).
TEST_P(SkyBackground, FollowsTheFarAirUnlessColouredSeparately) {
  const SkyCase& c = GetParam();
  ColourWorld w;
  ColorPerspectiveManager& cp = w.cp();
  cp.skyColor = {0, 0, 1, 1};
  cp.flatFarColor = {1, 1, 0, 1};
  cp.useSkyColor = c.useSky;
  cp.SetFlatFarOpacity(c.farOpacity);
  const Color bg = w.camera("Desk").backgroundColor;
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(bg[i], c.expected[i], 1e-5f) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, SkyBackground,
                         ::testing::Values(SkyCase{false, 0, {0, 0, 1, 1}}, SkyCase{false, 1, {1, 1, 0, 1}},
                                           SkyCase{false, 0.25f, {0.25f, 0.25f, 0.75f, 1}}, SkyCase{false, 3, {1, 1, 0, 1}},
                                           SkyCase{false, -1, {0, 0, 1, 1}}, SkyCase{true, 1, {0, 0, 1, 1}}));

// The toggle shows the sky colour field only while the sky is coloured separately.
TEST(ColorPerspectiveManager, SkyToggleShowsTheSkyColourField) {
  ColourWorld w;
  w.open();
  Node* skyButton = w.tw->find(std::string(kPanel) + "Sky Row/Colour");
  EXPECT_FALSE(skyButton->activeSelf());
  w.at<Toggle>("Sky Row/Toggle").SetIsOn(true);
  EXPECT_TRUE(w.cp().useSkyColor);
  EXPECT_TRUE(skyButton->activeSelf());
  w.at<Toggle>("Sky Row/Toggle").SetIsOn(false);
  EXPECT_FALSE(skyButton->activeSelf());
}

struct PresetCase {
  const char* name;
  const char* button;
  Color near, far;
};

class Presets : public ::testing::TestWithParam<PresetCase> {};

// A preset sets the air colours and full far opacity; everything else stays; the
// materials, the swatches and the sky follow at once. Reset brings back the scene's
// colours (air and tint) but keeps the opacity.
TEST_P(Presets, SetTheAirAndResetBringsBackTheScenesColours) {
  const PresetCase& c = GetParam();
  ColourWorld w;
  w.open();
  ColorPerspectiveManager& cp = w.cp();
  const Color sceneNear = cp.flatNearColor, sceneFar = cp.flatFarColor, tintFar = cp.colorizeFarColor;
  cp.SetColorizeFarColor({1, 0, 0, 1});
  cp.SetFlatRangeFar("30");
  w.click(c.button);
  EXPECT_EQ(cp.flatNearColor, c.near);
  EXPECT_EQ(cp.flatFarColor, c.far);
  EXPECT_EQ(cp.flatFarOpacity, 1);
  EXPECT_EQ(cp.colorizeFarColor, Color(1, 0, 0, 1)) << "the tint is not the preset's";
  EXPECT_EQ(cp.flatColorNearFar.y, 30);
  for (const MaterialRef& m : written(w)) {
    EXPECT_EQ(m->getVector("_flatFarColor"), c.far);
    EXPECT_EQ(m->getFloat("_flatFarOpacity"), 1);
  }
  EXPECT_EQ(w.at<UiImage>("Air Far Row/Colour/Swatch").color, c.far);
  EXPECT_EQ(w.camera("Desk").backgroundColor, c.far);
  EXPECT_FLOAT_EQ(w.at<UISliderWithText>("Air Far Row/Opacity").slider->value, 100);

  w.click("Presets Row/Reset");
  EXPECT_EQ(cp.flatNearColor, sceneNear);
  EXPECT_EQ(cp.flatFarColor, sceneFar);
  EXPECT_EQ(cp.colorizeFarColor, tintFar) << "the tint comes back too";
  EXPECT_EQ(cp.flatFarOpacity, 1) << "the opacity stays";
  EXPECT_EQ(ColourWorld::solidMat(w.farBox)->getVector("_flatFarColor"), sceneFar);
}

INSTANTIATE_TEST_SUITE_P(Window, Presets,
                         ::testing::Values(PresetCase{"Night", "Presets Row/Night", {0, 0, 0, 1}, {0, 0, 0.2f, 1}},
                                           PresetCase{"WhiteFog", "Presets Row/White Fog", {1, 1, 1, 1}, {1, 1, 1, 1}}),
                         [](const ::testing::TestParamInfo<PresetCase>& i) { return std::string(i.param.name); });

// The stored colours are the scene's when the window first opens, not later ones.
TEST(ColorPerspectiveManager, ResetUsesTheColoursOfTheFirstOpening) {
  ColourWorld w;
  ColorPerspectiveManager& cp = w.cp();
  const Color scene = cp.flatFarColor;
  w.open();
  cp.SetFlatFarColor({1, 0, 0, 1});
  w.open();  // closes
  w.open();  // opens again
  cp.ResetColors();
  EXPECT_EQ(cp.flatFarColor, scene);
}

// A distance that is not a number keeps the value, says so, and still re-applies all.
TEST(ColorPerspectiveManager, ANonNumberKeepsTheDistanceAndStillApplies) {
  ColourWorld w;
  w.open();
  MaterialRef m = ColourWorld::solidMat(w.farBox);
  m->setFloat("_flatFarOpacity", 0.5f);
  w.at<InputField>("Air Far Row/Distance").onEndEdit.invoke("abc");
  EXPECT_EQ(w.cp().flatColorNearFar.y, 10);
  EXPECT_EQ(m->getVector("_flatNearFar"), Vec4(0, 10, 0, 0));
  EXPECT_EQ(m->getFloat("_flatFarOpacity"), 0) << "re-applied";
  EXPECT_TRUE(w.tw.world().log().contains("'abc' is not a number"));
  w.cp().SetFlatRangeMin("x");
  w.cp().SetColorizeRangeMax("0.5");
  EXPECT_EQ(w.cp().flatColorMinMax, Vec2(0, 1));
  EXPECT_EQ(m->getVector("_colorizeMinMax"), Vec4(0, 0.5f, 0, 0));
}

// Opening shows the values: distances as plain numbers, opacities, falloffs and the sun.
TEST(ColorPerspectiveManager, OpeningShowsTheValuesWithoutChangingThem) {
  ColourWorld w;
  w.cp().flatColorNearFar = {1.5f, 12};
  w.cp().colorizeNearOpacity = 0.3f;
  w.open();
  EXPECT_EQ(w.at<InputField>("Air Far Row/Distance").text, "12");
  EXPECT_EQ(w.at<InputField>("Air Near Row/Distance").text, "1.5");
  EXPECT_FLOAT_EQ(w.at<UISliderWithText>("Tint Near Row/Opacity").slider->value, 30);
  EXPECT_FLOAT_EQ(w.at<UISliderWithText>("Air Falloff Row/Falloff").slider->value, 80);
  EXPECT_FLOAT_EQ(w.at<UISliderWithText>("Sun Row/Azimuth").slider->value, 180);
  EXPECT_FLOAT_EQ(w.at<UISliderWithText>("Sun Row/Altitude").slider->value, 45);
  EXPECT_EQ(w.cp().flatColorNearFar, Vec2(1.5f, 12)) << "showing feeds nothing back";
  EXPECT_EQ(w.cp().colorizeNearOpacity, 0.3f);
}

// The sun's sliders forward their values unchanged (hundreds of degrees, fractions).
TEST(ColorPerspectiveManager, SunSlidersForwardToTheLightingManager) {
  ColourWorld w;
  w.open();
  w.at<UISliderWithText>("Sun Row/Azimuth").SetSliderValue("90");
  w.at<UISliderWithText>("Sun Row/Altitude").SetSliderValue("30");
  w.at<UISliderWithText>("Light Row/Intensity").SetSliderValue("150");
  w.at<UISliderWithText>("Light Row/Shadow").SetSliderValue("40");
  EXPECT_NEAR(w.sun().azimuth, 0.9f, 1e-5f);
  EXPECT_NEAR(w.sun().altitude, 0.3f, 1e-5f);
  EXPECT_NEAR(w.sun().intensity, 1.5f, 1e-5f);
  EXPECT_NEAR(w.sun().shadow, 0.4f, 1e-5f);
}

// Without a lighting manager the sun's controls say so once and change nothing else.
TEST(ColorPerspectiveManager, WithoutASunTheSunControlsWarnOnce) {
  ColourWorld w;
  w.cp().lightingManager.reset();
  w.cp().SetLightAzimut(1);
  w.cp().SetLightAltitude(1);
  EXPECT_TRUE(w.tw.world().log().contains("no lighting manager"));
}

// The ground takes the parameters on its own material; the shared one stays as it was.
TEST(ColorPerspectiveManager, TheGroundGetsItsOwnCopy) {
  ColourWorld w;
  w.open();
  w.cp().SetFlatFarOpacity(0.6f);
  EXPECT_EQ(w.groundMat()->getFloat("_flatFarOpacity"), 0.6f);
  EXPECT_TRUE(w.tw->find("Ground")->getComponent<MeshRenderer>()->hasOwnMaterial(0));
  EXPECT_EQ(w.render->assets().material("Ground")->getFloat("_flatFarOpacity"), 0);
}

struct ModeCase {
  const char* name;
  MyDeviceType mode;
  const char* changed;  // the rig whose camera shows the sky
};

class DeviceModes : public ::testing::TestWithParam<ModeCase> {};

// The sky goes to the camera that shows the scene in each device mode: on touch that is
// the touch rig's own camera, not the desktop rig's (which does not draw there).
TEST_P(DeviceModes, TheActiveCameraShowsTheSky) {
  const ModeCase& c = GetParam();
  ColourWorld w(c.mode);
  w.open();
  w.cp().SetSkyColor({1, 0, 1, 1});
  for (const char* rig : {"XR", "Desk", "Touch"}) {
    const bool changed = std::string(rig) == c.changed;
    EXPECT_EQ(w.camera(rig).backgroundColor == Color(1, 0, 1, 1), changed) << rig;
  }
  EXPECT_EQ(w.cp().mainCam.get(), &w.camera(c.changed));
}

INSTANTIATE_TEST_SUITE_P(Rigs, DeviceModes,
                         ::testing::Values(ModeCase{"Headset", MyDeviceType::XR, "XR"},
                                           ModeCase{"Desktop", MyDeviceType::Desktop, "Desk"},
                                           ModeCase{"Touch", MyDeviceType::Mobile, "Touch"}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

// The first update runs Init by itself; the lesson scene's objects get the values too.
TEST(ColorPerspectiveManager, TheFirstUpdateInitialisesAndLaterObjectsAreReached) {
  ColourWorld w;
  EXPECT_FALSE(w.cp().initDone());
  w.cp().flatFarOpacity = 0.7f;
  w.cp().UpdateTextures();
  EXPECT_TRUE(w.cp().initDone());
  Node* later = w.placeNow("Sphere", {2, 0.5f, 5});
  w.cp().UpdateTextures();
  EXPECT_EQ(ColourWorld::solidMat(later)->getFloat("_flatFarOpacity"), 0.7f);
}

struct EarlyCase {
  const char* name;
  std::function<void(ColorPerspectiveManager&)> first;
};

class BeforeTheFirstOpening : public ::testing::TestWithParam<EarlyCase> {};

// A preset or colour that comes before the window was ever opened (a lesson step, a key)
// does not become the scene's colours: a reset still brings back the scene's.
TEST_P(BeforeTheFirstOpening, ResetStillBringsBackTheScenesColours) {
  ColourWorld w;
  ColorPerspectiveManager& cp = w.cp();
  const Color near = cp.flatNearColor, far = cp.flatFarColor, tint = cp.colorizeFarColor;
  GetParam().first(cp);
  cp.ResetColors();
  EXPECT_EQ(cp.flatNearColor, near);
  EXPECT_EQ(cp.flatFarColor, far);
  EXPECT_EQ(cp.colorizeFarColor, tint);
}

INSTANTIATE_TEST_SUITE_P(
    Early, BeforeTheFirstOpening,
    ::testing::Values(EarlyCase{"Reset", [](C&) {}}, EarlyCase{"Night", [](C& m) { m.SetToNight(); }},
                      EarlyCase{"WhiteFog", [](C& m) { m.SetToWhiteFog(); }},
                      EarlyCase{"AirFarColour", [](C& m) { m.SetFlatFarColor({1, 0, 0, 1}); }},
                      EarlyCase{"TintFarColour", [](C& m) { m.SetColorizeFarColor({1, 0, 0, 1}); }}),
    [](const ::testing::TestParamInfo<EarlyCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace fp::test
