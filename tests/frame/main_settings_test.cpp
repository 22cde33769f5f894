/*
 * Checks how the settings component applies, stores and restores the look of the drawing aids, the
 * language, the progress and the save slots. Most tests load a small scene, add fake partners to
 * the manager node and run a frame, after which setters are checked in three places: the
 * component's fields, the preference store and the partner that gets the value forwarded. The
 * Restart tests use a preference file on disk instead and build one world after another on it, so
 * that only what was written to the file can carry over. There the partners have to be in place
 * before the first frame, because that is when restored values reach them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "course/register_course_types.h"
#include "course/types.h"
#include "frame/aid_links.h"
#include "frame/launch_options.h"
#include "frame/main_settings.h"
#include "frame/register_frame_types.h"
#include "platform/core/prefs.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/render/render_types.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Stands in for the horizon and the object manager.
class FakeHorizon : public Component, public HorizonControl {
 public:
  // The fields start at -1, which the tests never send, so a call that did not happen differs from
  // one that passed 0 or false.
  float width = -1;
  Color color{-1, -1, -1, -1};
  int shown = -1;
  void SetWidth(float w) override { width = w; }
  void SetColor(const Color& c) override { color = c; }
  void ShowHorizont(bool s) override { shown = s ? 1 : 0; }
};
// Counts the refresh calls, so a test can tell one refresh from two.
class FakeObjects : public Component, public MarkerRefresh {
 public:
  int updates = 0;
  void UpdateFluchtpunkte() override { ++updates; }
};

void registerTypes(Registry& r) {
  registerCourseTypes(r);
  registerRenderTypes(r);
  registerFrameTypes(r);
}

// Each entry of `settings` is laid over the MainSettings component; without any, the component
// keeps its own defaults. UiCam carries the UICam tag, while PerspCam has none and is reached only
// through a reference such as "#persp".
json settingsScene(const json& settings = json::object()) {
  json ms = {{"type", "MainSettings"}};
  for (auto& [k, v] : settings.items()) ms[k] = v;
  return {{"name", "settings"},
          {"nodes",
           {{{"id", "managers"}, {"name", "Managers"}, {"tag", "Important"}, {"components", {ms}}},
            {{"id", "ui"}, {"name", "UiCam"}, {"tag", "UICam"},
             {"components", {{{"type", "Camera"}, {"cullingMask", {0, 5}}}}}},
            {{"id", "persp"}, {"name", "PerspCam"}, {"components", {{{"type", "Camera"}, {"cullingMask", {0, 11}}}}}}}}};
}

class Settings : public ::testing::Test {
 protected:
  // The fakes are added after the load but before the first step, so the component can find them
  // when it starts. Marker layers are 10 and 14, and the perspective layer is 11.
  void SetUp() override {
    registerTypes(w->registry());
    auto err = w->loadSceneJson(settingsScene({{"fluchtPunkteLayerMask", {10, 14}},
                                               {"perspectiveLayerMask", {11}},
                                               {"PerspectiveCameras", {"#persp"}}}),
                                "settings");
    ASSERT_FALSE(err) << err->message();
    Node* managers = w->find("Managers");
    horizon = managers->addComponent<FakeHorizon>();
    objects = managers->addComponent<FakeObjects>();
    ms = managers->getComponent<MainSettings>();
    w.step();
    prefs = w->prefs();
  }
  Camera* cam(const char* name) { return w->find(name)->getComponent<Camera>(); }
  TestWorld w;
  MainSettings* ms = nullptr;
  FakeHorizon* horizon = nullptr;
  FakeObjects* objects = nullptr;
  PreferenceStore* prefs = nullptr;
};

TEST_F(Settings, FindsItsPartnersAndHidesTheMarkersAtStart) {
  EXPECT_EQ(ms->horizon(), horizon);
  EXPECT_EQ(ms->markers(), objects);
  // The scene lists no UICameras, so the single entry comes from the UICam tag.
  ASSERT_EQ(ms->UICameras.size(), 1u);
  EXPECT_EQ(cam("UiCam")->cullingMask, LayerMask::of(0) | LayerMask::of(5)) << "markers start hidden";
  EXPECT_TRUE(w.log().contains("Lade alten Stand..."));
}

// The camera goes from {0, 5} to {0, 5, 10, 14} and back. Showing twice before hiding once proves
// that the layers are set and cleared, not flipped: a flip would have hidden them at the second
// call.
TEST_F(Settings, ShowingTwiceIsShowingOnceAndHidingRemovesOnlyTheMarkerLayers) {
  const LayerMask base = LayerMask::of(0) | LayerMask::of(5);
  const LayerMask markers = LayerMask::of(10) | LayerMask::of(14);
  ms->SetShowFluchtpunkte(true);
  ms->SetShowFluchtpunkte(true);
  EXPECT_EQ(cam("UiCam")->cullingMask, base | markers);
  EXPECT_TRUE(ms->FluchtpunkteVisible);
  ms->SetShowFluchtpunkte(false);
  EXPECT_EQ(cam("UiCam")->cullingMask, base);
  // Only layer 11 may leave PerspCam; layer 0 has to stay, or the camera would lose the rest of
  // its picture.
  ms->ShowPerspective(false);
  EXPECT_EQ(cam("PerspCam")->cullingMask, LayerMask::of(0));
  ms->ShowPerspective(true);
  EXPECT_EQ(cam("PerspCam")->cullingMask, LayerMask::of(0) | LayerMask::of(11));
  EXPECT_FALSE(prefs->hasKey("FluchtpunkteVisible")) << "visibility is not persisted";
}

TEST_F(Settings, SaveSlotsStoreReadAndTellWhetherFilled) {
  EXPECT_FALSE(ms->Exists(3));
  ms->SaveTo(3, "{\"x\":1}");
  EXPECT_TRUE(ms->Exists(3));
  EXPECT_EQ(prefs->getString("save_3"), "{\"x\":1}");
  ms->SaveTo(3, "");
  EXPECT_FALSE(ms->Exists(3));
  EXPECT_EQ(ms->LoadFrom(5), "");
  EXPECT_EQ(ms->saves[5], "");
  // Written past SaveTo, straight into the store. LoadFrom therefore has to read the store and
  // bring its copy in `saves` up to date.
  prefs->setString("save_8", "scene");
  EXPECT_EQ(ms->LoadFrom(8), "scene");
  EXPECT_EQ(ms->saves[8], "scene");
}

class SlotNumbers : public Settings, public ::testing::WithParamInterface<int> {};

// Valid slots run from 0 to 8, so -1 and 9 are the nearest bad numbers on either side. A refused
// save must leave no key behind, and a refused read gives an empty text and no crash.
TEST_P(SlotNumbers, OutsideZeroToEightAreRefusedWithAWarning) {
  const int slot = GetParam();
  ms->SaveTo(slot, "x");
  EXPECT_EQ(ms->LoadFrom(slot), "");
  EXPECT_FALSE(ms->Exists(slot));
  EXPECT_FALSE(prefs->hasKey("save_" + std::to_string(slot)));
  EXPECT_TRUE(w.log().contains("no save slot " + std::to_string(slot)));
}

INSTANTIATE_TEST_SUITE_P(Bad, SlotNumbers, ::testing::Values(-1, 9, 42));

TEST_F(Settings, SettersWriteAtOnceAndForward) {
  // A colour is stored as four floats, under the given name with R, G, B or A at the end.
  ms->SetFluchtpunkteColor({1, 0, 0, 1});
  EXPECT_EQ(prefs->getFloat("fluchtpunkteColorR"), 1.0f);
  EXPECT_EQ(prefs->getFloat("fluchtpunkteColorG"), 0.0f);
  EXPECT_EQ(prefs->getFloat("fluchtpunkteColorB"), 0.0f);
  EXPECT_EQ(prefs->getFloat("fluchtpunkteColorA"), 1.0f);
  // A count of exactly 1 also shows that the start in SetUp sent no refresh.
  EXPECT_EQ(objects->updates, 1) << "the markers are recoloured";
  ms->SetFluchtpunktSize(55);
  EXPECT_EQ(prefs->getFloat("fluchtpunkteSize"), 55.0f);
  EXPECT_EQ(objects->updates, 2);

  const Color before = ms->HorizontalLinesColor;
  ms->SetHorizontColor({0, 1, 0, 0.5f});
  EXPECT_EQ(horizon->color, Color(0, 1, 0, 0.5f));
  EXPECT_EQ(MainSettings::GetColor(*prefs, "horizontColor"), Color(0, 1, 0, 0.5f));
  // This setter feeds the store and the horizon only. The field gets its value at the start, from
  // the store, as the Restart tests show.
  EXPECT_EQ(ms->HorizontalLinesColor, before) << "the field stays as it was";
  ms->SetHorizontLineWidth(3);
  EXPECT_EQ(horizon->width, 3.0f);
  EXPECT_EQ(prefs->getFloat("horizontWidth"), 3.0f);
  ms->ShowHorizont(false);
  EXPECT_EQ(horizon->shown, 0);

  ms->SetPerspectiveLineWidth(2);
  ms->SetPerspectiveLineColor({0.1f, 0.2f, 0.3f, 0.4f});
  ms->SetLanguageChoice(Language::English);
  ms->SetProgress(7);
  EXPECT_EQ(prefs->getFloat("pLineWidth"), 2.0f);
  EXPECT_EQ(MainSettings::GetColor(*prefs, "pLineColor"), Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(prefs->getInt("languageChoice"), 0);
  EXPECT_EQ(prefs->getInt("myProgress"), 7);
  EXPECT_EQ(ms->LanguageInt(), 0);
  // A colour that was never stored reads as all zeros, alpha included, so it is fully transparent.
  EXPECT_EQ(MainSettings::GetColor(*prefs, "neverStored"), Color(0, 0, 0, 0));
}

// No fakes are added here, so the partners stay null. Each setter must then skip the forwarding
// and still do its own part, the field or the stored value.
TEST(SettingsAlone, ForwardingWithoutHorizonOrObjectManagerIsSkipped) {
  TestWorld w;
  registerTypes(w->registry());
  ASSERT_FALSE(w->loadSceneJson(settingsScene(), "s"));
  w.step();
  auto* ms = w->find("Managers")->getComponent<MainSettings>();
  EXPECT_EQ(ms->horizon(), nullptr);
  ms->SetHorizontLineWidth(2);
  ms->SetHorizontColor({1, 1, 1, 1});
  ms->SetFluchtpunktSize(3);
  ms->SetFluchtpunkteColor({1, 1, 1, 1});
  ms->ShowHorizont(true);
  EXPECT_EQ(w->prefs()->getFloat("horizontWidth"), 2.0f) << "still stored";
  EXPECT_EQ(ms->FluchtpunkteSize, 3.0f);
}

TEST(SettingsAlone, TheLaunchLanguageWinsOverTheScenesChoice) {
  TestWorld w;
  registerTypes(w->registry());
  // The service has to be there before the load: the language is read straight afterwards, with no
  // frame run in between.
  w->addService(std::make_unique<LaunchOptions>()).language = Language::English;
  ASSERT_FALSE(w->loadSceneJson(settingsScene(), "s"));
  auto* ms = w->find("Managers")->getComponent<MainSettings>();
  EXPECT_EQ(ms->languageChoice, Language::English);
}

// Two program runs on one preference file.
class Restart : public ::testing::Test {
 protected:
  // Process id and test name keep test programs running side by side out of each other's files.
  // The directory is emptied first because a process id can come round again.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("fp_settings_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // One program start: the store on disk is attached before the scene loads, then a single frame
  // runs. The caller owns the world, and destroying it ends that run.
  std::unique_ptr<World> run() {
    WorldOptions o;
    o.echoLog = false;
    auto world = std::make_unique<World>(o);
    world->setPrefs(std::make_unique<PreferenceStore>(dir / "preferences.sqlite", world->log()));
    registerTypes(world->registry());
    auto err = world->loadSceneJson(settingsScene(), "s");
    EXPECT_FALSE(err);
    world->runFrame(0.02);
    return world;
  }
  static MainSettings* settingsOf(World& world) { return world.find("Managers")->getComponent<MainSettings>(); }
  std::filesystem::path dir;
};

TEST_F(Restart, ProgressAndSlotsSurviveWhileTheLanguageStartsFromTheScene) {
  {
    // The inner block destroys the first world before the second opens the same file, so nothing
    // can carry over in memory.
    auto first = run();
    MainSettings* ms = settingsOf(*first);
    ms->SetProgress(4);
    ms->SetLanguageChoice(Language::English);
    ms->SaveTo(2, "slot two");
    ms->SetPerspectiveLineColor({0.25f, 0.5f, 0.75f, 1});
  }
  auto second = run();
  MainSettings* ms = settingsOf(*second);
  EXPECT_EQ(ms->myProgress, 4);
  // The stored choice is still 0, English, yet the component shows German, so a start does not
  // apply the stored language.
  EXPECT_EQ(ms->languageChoice, Language::German) << "back at the scene's setting";
  EXPECT_EQ(second->prefs()->getInt("languageChoice"), 0) << "the last choice stays stored";
  EXPECT_TRUE(ms->Exists(2));
  EXPECT_EQ(ms->LoadFrom(2), "slot two");
  EXPECT_EQ(MainSettings::GetColor(*second->prefs(), "pLineColor"), Color(0.25f, 0.5f, 0.75f, 1));
}

// The aids' look as last chosen comes back when the store first becomes active and goes
// to the horizon and the markers; what was never stored keeps the scene's value.
TEST_F(Restart, TheAidsLookComesBackAndReachesHorizonAndMarkers) {
  {
    auto first = run();
    MainSettings* ms = settingsOf(*first);
    ms->SetHorizontLineWidth(2.5f);
    ms->SetHorizontColor({1, 0, 0, 1});
    ms->SetPerspectiveLineWidth(3);
    ms->SetFluchtpunkteColor({0, 1, 0, 1});
  }
  // The second start is written out because run() would already have played the first frame before
  // the fakes could be added, and the restored values would have found no partner.
  WorldOptions o;
  o.echoLog = false;
  World world(o);
  world.setPrefs(std::make_unique<PreferenceStore>(dir / "preferences.sqlite", world.log()));
  registerTypes(world.registry());
  ASSERT_FALSE(world.loadSceneJson(settingsScene(), "s"));
  Node* managers = world.find("Managers");
  auto* horizon = managers->addComponent<FakeHorizon>();
  auto* objects = managers->addComponent<FakeObjects>();
  world.runFrame(0.02);
  MainSettings* ms = settingsOf(world);
  EXPECT_FLOAT_EQ(ms->HorizontLinesWidth, 2.5f);
  EXPECT_FLOAT_EQ(horizon->width, 2.5f);
  EXPECT_EQ(horizon->color, Color(1, 0, 0, 1));
  EXPECT_EQ(ms->HorizontalLinesColor, Color(1, 0, 0, 1)) << "the window's swatch starts from it";
  EXPECT_FLOAT_EQ(ms->perspectiveLinesWidth, 3);
  EXPECT_EQ(ms->FluchtpunkteColor, Color(0, 1, 0, 1));
  // One refresh is enough for the whole restored marker look.
  EXPECT_EQ(objects->updates, 1);
  EXPECT_FLOAT_EQ(ms->FluchtpunkteSize, 100) << "never stored";
  EXPECT_EQ(ms->perspectiveLinesColor, Color(0, 0, 0, 0.8f)) << "never stored";
}

TEST_F(Restart, AProgressOfTheWrongKindFallsBackAndStaysStored) {
  {
    // A store of its own puts a text under a key that is read as a number, and the block closes it
    // before the program run opens the file.
    Log log;
    log.setEcho(false);
    PreferenceStore p(dir / "preferences.sqlite", log);
    p.setString("myProgress", "seven");
  }
  auto world = run();
  MainSettings* ms = settingsOf(*world);
  EXPECT_EQ(ms->myProgress, 0);
  EXPECT_TRUE(world->log().contains("myProgress"));
  EXPECT_EQ(world->prefs()->getString("myProgress"), "seven") << "not overwritten until changed";
  ms->SetProgress(2);
  EXPECT_EQ(world->prefs()->getInt("myProgress"), 2);
}

}  // namespace
}  // namespace fp::test
