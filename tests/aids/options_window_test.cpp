/*
 * Drives the options window by switching toggles, typing percentages, clicking swatches and
 * picking colours, and checks where the values end up. A change made on a control reaches
 * MainSettings and the aid it belongs to; widths, size and colours also land in the preference
 * store, while visibility does not. OptionsWorld loads the window and horizon templates, opens the
 * window and steps once. The three colour rows share one chooser, so the swatch clicked last
 * decides where a picked colour goes. A second world on the same file shows that the stored values
 * are taken up again.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "aids/draw_horizont.h"
#include "aids/options_window.h"
#include "platform/core/prefs.h"
#include "platform/render/material.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "tests/objects/objects_test_support.h"
#include "tests/support/temp_folder.h"
#include "ui/ui_color_selector.h"
#include "ui/ui_slider_with_text.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Paths given to at() and click() continue from here; window() looks up the window node above it.
const char* kPanel = "Windows/Perspective Options Window/Content/Panel/";

// The real options window and horizon templates beside the settings store; with a file,
// the preferences live in it (a restart is a new world on the same file).
struct OptionsWorld : ObjectsWorld {
  // The preference store has to be exchanged before loadScene. Stored choices must be in force
  // once the world is built, and components started with the other store would not see the file.
  explicit OptionsWorld(const std::filesystem::path& prefsFile = {}) : ObjectsWorld(json::object(), json::array(), false) {
    if (!prefsFile.empty()) tw->setPrefs(std::make_unique<PreferenceStore>(prefsFile, tw->log()));
    loadScene(json::object(),
              {{{"id", "windows"}, {"name", "Windows"}, {"children", {{{"id", "optionsWindow"}, {"template", "OptionsWindow"}}}}},
               {{"id", "horizon"}, {"template", "Horizon"}}});
    // The controls take over the current settings when the window opens, so the tests find them
    // filled in.
    window().OpenWindow();
    tw.step(1);
  }
  OptionsWindow& window() { return *tw->find("Windows/Perspective Options Window")->getComponent<OptionsWindow>(); }
  template <class T>
  T& at(const std::string& path) {
    Node* n = tw->find(kPanel + path);
    EXPECT_TRUE(n) << path;
    return *n->getComponent<T>();
  }
  DrawHorizont& horizon() { return *tw->find("Horizon")->getComponent<DrawHorizont>(); }
  // Reads the line's material, where the colour is finally used;
  // MainSettings::HorizontalLinesColor would not do, because it does not follow SetHorizontColor.
  Color horizonColor() { return tw->find("Horizon")->getComponent<LineRenderer>()->material(0)->getColor("_albedoColor"); }
  PreferenceStore& prefs() { return *tw->prefs(); }
  UIColorSelector& chooser() { return at<UIColorSelector>("Chooser Place/Colour Chooser"); }
  void click(const std::string& path) { at<Button>(path).onClick.invoke(); }
};

// Each toggle against the settings store (nothing of it is stored).
TEST(OptionsWindow, TogglesShowAndHideTheThreeAids) {
  OptionsWorld w;
  MainSettings& ms = w.settings();
  EXPECT_TRUE(w.at<Toggle>("Horizon Row/Show").isOn) << "shows the horizon's state when opened";
  // SetIsOn reports the change to its listeners within the call, so the settings can be read
  // straight after it without a step.
  w.at<Toggle>("Perspective lines Row/Show").SetIsOn(false);
  EXPECT_FALSE(ms.PerspectiveVisible);
  w.at<Toggle>("Vanishing points Row/Show").SetIsOn(true);
  EXPECT_TRUE(ms.FluchtpunkteVisible);
  // The toggle starts on, so it goes off first; setting it to true right away would change nothing
  // and prove nothing.
  w.at<Toggle>("Horizon Row/Show").SetIsOn(false);
  EXPECT_FALSE(w.horizon().isVisible);
  w.at<Toggle>("Horizon Row/Show").SetIsOn(true);
  EXPECT_TRUE(w.horizon().isVisible);
  EXPECT_FALSE(w.prefs().hasKey("PerspectiveVisible"));
}

// One typed number and where it must arrive. typed is in the unit the row displays and expected in
// the unit of the settings, which differ for the two width rows.
struct SliderCase {
  const char* row;
  const char* typed;   // into the number field
  float expected;      // what the settings store gets
  const char* key;     // where the preference store keeps it
};

class OptionsSliders : public ::testing::TestWithParam<SliderCase> {};

// A number typed into a row's field reaches the settings store and the preference store.
TEST_P(OptionsSliders, ANumberTypedReachesSettingsAndStore) {
  const SliderCase c = GetParam();
  OptionsWorld w;
  w.at<UISliderWithText>(std::string(c.row) + " Row/Value").SetSliderValue(c.typed);
  MainSettings& ms = w.settings();
  // The key picks the settings field to compare. Any key other than the two widths falls through
  // to FluchtpunkteSize, so a case for a further setting needs its own branch here.
  const float now = std::string(c.key) == "pLineWidth"      ? ms.perspectiveLinesWidth
                    : std::string(c.key) == "horizontWidth" ? ms.HorizontLinesWidth
                                                            : ms.FluchtpunkteSize;
  EXPECT_FLOAT_EQ(now, c.expected);
  EXPECT_FLOAT_EQ(w.prefs().getFloat(c.key), c.expected);
}
// For the widths 250 percent becomes a factor of 2.5, while the vanishing-point size keeps 40 as
// 40. 9999 would be a factor of 99.99 and is cut to 5.0, and the settings and the preference store
// must both hold the cut value.
INSTANTIATE_TEST_SUITE_P(Rows, OptionsSliders,
                         ::testing::Values(SliderCase{"Perspective lines", "250", 2.5f, "pLineWidth"},
                                           SliderCase{"Horizon", "300", 3.0f, "horizontWidth"},
                                           SliderCase{"Horizon", "9999", 5.0f, "horizontWidth"},  // held to the range
                                           SliderCase{"Vanishing points", "40", 40.0f, "fluchtpunkteSize"}));

TEST(OptionsWindow, TheHorizonWidthSliderScalesTheSceneWidth) {
  OptionsWorld w;
  const float start = w.horizon().startWidth();
  // 200 on the slider means 200 percent, a factor of 2 on the width the line had in the scene. The
  // number field follows the slider and shows one decimal.
  w.at<Slider>("Horizon Row/Value/Slider").SetValue(200);
  EXPECT_FLOAT_EQ(w.tw->find("Horizon")->getComponent<LineRenderer>()->widthMultiplier, start * 2);
  EXPECT_EQ(w.at<InputField>("Horizon Row/Value/Field").text, "200.0%");
}

// Horizon swatch first, then the vanishing-point swatch: a colour picked now changes only
// the vanishing points.
TEST(OptionsWindow, OnlyTheSwatchClickedLastHearsTheChooser) {
  OptionsWorld w;
  const Color horizonBefore = w.horizonColor();
  w.click("Horizon Row/Colour");
  // This click has to take the chooser away from the horizon row. If both rows stayed connected,
  // the red picked next would reach both aids.
  w.click("Vanishing points Row/Colour");
  w.chooser().SetNewColor({1, 0, 0, 1});
  EXPECT_EQ(w.settings().FluchtpunkteColor, Color(1, 0, 0, 1));
  EXPECT_EQ(w.at<UiImage>("Vanishing points Row/Colour/Swatch").color, Color(1, 0, 0, 1));
  EXPECT_EQ(w.horizonColor(), horizonBefore);
  // Colours are stored by component, under the setting's name plus a suffix. The missing R key
  // shows that the horizon's colour was not written.
  EXPECT_FALSE(w.prefs().hasKey("horizontColorR"));
  EXPECT_EQ(MainSettings::GetColor(w.prefs(), "fluchtpunkteColor"), Color(1, 0, 0, 1));
}

TEST(OptionsWindow, ColoursPickedGoToTheirAidSwatchAndStore) {
  OptionsWorld w;
  w.click("Horizon Row/Colour");
  EXPECT_TRUE(w.chooser().node()->activeSelf()) << "the chooser opens";
  EXPECT_EQ(w.chooser().GetColor(), Color(0.5f, 0.5f, 0.5f, 1)) << "on the swatch's colour";
  w.chooser().SetNewColor({0, 0, 1, 1});
  EXPECT_EQ(w.horizonColor(), Color(0, 0, 1, 1));
  EXPECT_EQ(w.at<UiImage>("Horizon Row/Colour/Swatch").color, Color(0, 0, 1, 1));
  EXPECT_EQ(MainSettings::GetColor(w.prefs(), "horizontColor"), Color(0, 0, 1, 1));
  // Moving on to another row must not disturb the earlier pick: the horizon is still blue at the
  // end, after the perspective lines have turned green.
  w.click("Perspective lines Row/Colour");
  w.chooser().SetNewColor({0, 1, 0, 1});
  EXPECT_EQ(w.settings().perspectiveLinesColor, Color(0, 1, 0, 1));
  EXPECT_EQ(MainSettings::GetColor(w.prefs(), "pLineColor"), Color(0, 1, 0, 1));
  EXPECT_EQ(w.horizonColor(), Color(0, 0, 1, 1));
}

// The swatches and controls show the settings' values when the window first opens, and
// opening it stores nothing.
TEST(OptionsWindow, OpeningShowsTheCurrentValuesAndStoresNothing) {
  OptionsWorld w;
  MainSettings& ms = w.settings();
  EXPECT_EQ(w.at<UiImage>("Horizon Row/Colour/Swatch").color, ms.HorizontalLinesColor);
  EXPECT_EQ(w.at<UiImage>("Perspective lines Row/Colour/Swatch").color, ms.perspectiveLinesColor);
  EXPECT_EQ(w.at<UiImage>("Vanishing points Row/Colour/Swatch").color, ms.FluchtpunkteColor);
  // Both fields read 100.0%, though the settings hold a size of 100 for the vanishing points and a
  // factor of 1 for the horizon.
  EXPECT_EQ(w.at<InputField>("Vanishing points Row/Value/Field").text, "100.0%");
  EXPECT_EQ(w.at<InputField>("Horizon Row/Value/Field").text, "100.0%");
  // Filling the controls on opening must not count as a change. Otherwise the defaults would be
  // stored and come back in the next run as if the learner had chosen them.
  for (const char* k : {"pLineWidth", "horizontWidth", "fluchtpunkteSize", "horizontColorR", "pLineColorR"})
    EXPECT_FALSE(w.prefs().hasKey(k)) << k;
}

// A chooser left open when the window closes would come back without its swatch:
// closing the window closes it, and the next swatch clicked opens it again.
TEST(OptionsWindow, ClosingTheWindowClosesTheChooser) {
  OptionsWorld w;
  w.click("Horizon Row/Colour");
  ASSERT_TRUE(w.chooser().node()->activeSelf());
  w.click("TitleBar/CloseButton");
  EXPECT_FALSE(w.window().IsOpen());
  w.window().ToggleWindow();
  ASSERT_TRUE(w.window().IsOpen());
  EXPECT_FALSE(w.chooser().node()->activeSelf());
  // Closing must leave the swatches usable: this click opens the chooser again and connects it to
  // the horizon row, so the green picked next arrives there.
  w.click("Horizon Row/Colour");
  w.chooser().SetNewColor({0, 1, 0, 1});
  EXPECT_EQ(w.horizonColor(), Color(0, 1, 0, 1));
  // ToggleWindow is the second way to close the window, and it has to close the chooser just as
  // the close button does.
  w.window().ToggleWindow();
  EXPECT_FALSE(w.chooser().node()->activeSelf());
}

// What the learner chose comes back in the next run: a new world on the same file.
TEST(OptionsWindow, ChoicesSurviveARestart) {
  TempFolder dir;
  const auto file = dir / "preferences.sqlite";
  {
    // The inner scope destroys the first world, and its store with it, before the second world
    // opens the same file.
    OptionsWorld first(file);
    first.at<UISliderWithText>("Horizon Row/Value").SetSliderValue("250");
    first.click("Horizon Row/Colour");
    first.chooser().SetNewColor({1, 0, 0, 1});
    first.at<UISliderWithText>("Perspective lines Row/Value").SetSliderValue("150");
    first.click("Vanishing points Row/Colour");
    first.chooser().SetNewColor({0, 1, 1, 1});
  }
  OptionsWorld second(file);
  MainSettings& ms = second.settings();
  // The typed percentages come back as factors, 250 as 2.5 and 150 as 1.5, without a control being
  // touched in the second world.
  EXPECT_FLOAT_EQ(ms.HorizontLinesWidth, 2.5f);
  // The stored factor must reach the line too, and startWidth() must still be the scene's width.
  // Had it been taken after the scaling, the product here would be too large by a factor of 2.5.
  EXPECT_FLOAT_EQ(second.tw->find("Horizon")->getComponent<LineRenderer>()->widthMultiplier,
                  second.horizon().startWidth() * 2.5f);
  EXPECT_EQ(second.horizonColor(), Color(1, 0, 0, 1));
  EXPECT_EQ(second.at<UiImage>("Horizon Row/Colour/Swatch").color, Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(ms.perspectiveLinesWidth, 1.5f);
  EXPECT_EQ(ms.FluchtpunkteColor, Color(0, 1, 1, 1));
  EXPECT_EQ(second.at<InputField>("Horizon Row/Value/Field").text, "250.0%");
  EXPECT_EQ(ms.languageChoice, Language::German) << "the language still starts from the scene";
}

}  // namespace
}  // namespace fp::test
