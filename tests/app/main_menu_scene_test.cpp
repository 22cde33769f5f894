// The main menu's scene file in a world as the program builds it on the desktop: the
// course's lessons with their titles and marks, the menu's own labels in the learner's
// language, and where its buttons lead.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/register_types.h"
#include "course/types.h"
#include "frame/global_variables.h"
#include "frame/launch_options.h"
#include "lessons/course_menu.h"
#include "lessons/lesson_progress.h"
#include "lessons/ui_port.h"
#include "platform/core/node.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "platform/input/input_service.h"
#include "platform/physics/physics.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "platform/xr/render_mesh_source.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// Loads the real main menu scene into a desktop world with a null renderer and checks what the
// learner would read and be able to press. Each test builds its own MenuWorld, stores preferences
// first if it needs them, calls load() and then finds nodes by their path in the scene. Labels and
// the interactable state are read through the UI port, and clicks run a button's onClick directly.
// What a click did is read from the active scene, the preferences, the windows' active state or
// the quit request.
const char* kList = "Menu Canvas/MenuPanel/LessonList";

// One program world on the desktop with its own preference store.
struct MenuWorld {
  MenuWorld() {
    // These globals outlive a world, so they are cleared here and again in the destructor; the
    // device type must be set after the reset, or it would be lost.
    GlobalVariables::reset();
    GlobalVariables::deviceType = MyDeviceType::Desktop;
    app::registerAllTypes(tw->registry());
    // The renderer has the same 1280 x 720 size as the UI's screen below.
    tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(1280, 720)));
    tw->addService(std::make_unique<Physics>(tw.world())).setMeshSource(renderMeshSource());
    tw->addService(std::make_unique<InputService>(tw.world()));
    UiSystemOptions o;
    o.screenSize = {1280, 720};
    installUi(tw.world(), o);
    // The store lies in this world's own temporary folder, so no language choice or finished
    // lesson carries over from another test.
    tw->setPrefs(std::make_unique<PreferenceStore>(data / "prefs.db", tw.log()));
  }
  ~MenuWorld() { GlobalVariables::reset(); }
  MenuWorld(const MenuWorld&) = delete;
  MenuWorld& operator=(const MenuWorld&) = delete;

  void load(Language lang) {
    // The language has to be in place before the scene loads, because the menu's labels are
    // checked without setting it again.
    tw->addService(std::make_unique<LaunchOptions>()).language = lang;
    auto err = tw->loadScene(tw->scenePath("main_menu"));
    ASSERT_FALSE(err) << err->message();
    tw.step(2);
  }
  Node* lesson(int n) { return tw->find(std::string(kList) + "/Lesson" + std::to_string(n)); }
  // A missing node yields a text naming its path, so a comparison fails readably instead of
  // dereferencing null.
  std::string label(const std::string& path) {
    Node* n = tw->find(path);
    return n ? uiPort(tw.world()).text(*n) : "<" + path + " missing>";
  }
  std::string lessonLabel(int n) { return label(std::string(kList) + "/Lesson" + std::to_string(n) + "/Label"); }
  // Invoking onClick goes past the pointer input, so the interactable state is checked first. A
  // click may load another scene: look nodes up again afterwards rather than keeping pointers.
  void click(const std::string& path) {
    Node* n = tw->find(path);
    ASSERT_NE(n, nullptr) << path;
    ASSERT_TRUE(uiPort(tw.world()).interactable(*n)) << path;
    n->getComponent<Button>()->onClick.invoke();
    tw.step(2);
  }

  // Declared before the world so that it is destroyed after it: the folder outlasts the preference
  // store kept inside.
  TempFolder data;
  TestWorld tw;
};

TEST(MainMenuScene, TheLessonsInOrderWithTheFirstOpenAndTheOthersComingSoon) {
  struct Case {
    Language lang;
    const char* first;
    const char* sixth;  // while its scene is not there yet
    const char* subtitle;
    const char* workshop;
    const char* quit;
  };
  for (const Case& c : {Case{Language::English, "1. What is perspective?", "6. Parallel projection  \xE2\x80\x94 coming soon",
                             "A course in drawing in perspective", "Workshop", "Quit"},
                        Case{Language::German, "1. Was ist Perspektive?", "6. Parallelprojektion  \xE2\x80\x94 folgt bald",
                             "Ein Kurs im perspektivischen Zeichnen", "Werkstatt", "Beenden"}}) {
    SCOPED_TRACE(static_cast<int>(c.lang));
    MenuWorld w;
    w.load(c.lang);
    EXPECT_EQ(w.tw->find(kList)->children().size(), 10u);
    // Stops the test at a missing lesson, since the lessons are dereferenced below.
    for (int n = 1; n <= 10; ++n) ASSERT_NE(w.lesson(n), nullptr) << n;
    EXPECT_EQ(w.lessonLabel(1), c.first);
    EXPECT_TRUE(uiPort(w.tw.world()).interactable(*w.lesson(1)));
    // A lesson opens once its scene is there; the others are marked as coming soon.
    const char* scenes[] = {"lesson_intro", "lesson_horizon", "lesson_one_point", "lesson_two_point",
                            "lesson_three_point", "lesson_parallel", "lesson_circles", "lesson_depth",
                            "lesson_colour", "lesson_light"};
    // Lessons count from 1 and the array from 0, so lesson 6 looks for "lesson_parallel". The
    // error_code overload reports a failed lookup as false instead of throwing.
    auto there = [&](int n) {
      std::error_code ec;
      return std::filesystem::exists(w.tw.world().scenePath(scenes[n - 1]), ec);
    };
    const std::string sixth = c.sixth;
    // With the scene present, the text is cut at the two spaces before the dash: "6. Parallel
    // projection" remains, the first 22 characters.
    EXPECT_EQ(w.lessonLabel(6), there(6) ? sixth.substr(0, sixth.find("  \xE2\x80\x94")) : sixth);
    for (int n = 2; n <= 10; ++n)
      EXPECT_EQ(uiPort(w.tw.world()).interactable(*w.lesson(n)), there(n)) << "lesson " << n;
    EXPECT_EQ(w.label("Menu Canvas/MenuPanel/Title"), "Fluchtpunkt");
    EXPECT_EQ(w.label("Menu Canvas/MenuPanel/Subtitle"), c.subtitle);
    EXPECT_EQ(w.label("Menu Canvas/SideButtons/WorkshopButton/Label"), c.workshop);
    EXPECT_EQ(w.label("Menu Canvas/SideButtons/QuitButton/Label"), c.quit);
    EXPECT_EQ(w.label("Menu Canvas/SideButtons/Deutsch/Label"), "Deutsch");
    EXPECT_EQ(w.label("Menu Canvas/SideButtons/English/Label"), "English");
  }
}

TEST(MainMenuScene, AFinishedLessonIsMarkedDone) {
  MenuWorld w;
  // The key takes the lesson's id, "lesson_1", not its scene name "lesson_intro", and is written
  // before the menu loads.
  w.tw->prefs()->setInt(LessonProgress::doneKey("lesson_1"), 1);
  w.load(Language::English);
  EXPECT_EQ(w.lessonLabel(1), "1. What is perspective?  \xE2\x80\x94 done");
  EXPECT_TRUE(uiPort(w.tw.world()).interactable(*w.lesson(1))) << "a finished lesson can be taken again";
}

TEST(MainMenuScene, TheFirstLessonAndTheWorkshopOpenTheirScenes) {
  // The first entry spells out the pair type because the list's element type cannot be deduced
  // from the bare braces of the second.
  for (const auto& [button, scene] : {std::pair<std::string, std::string>{std::string(kList) + "/Lesson1", "lesson_intro"},
                                      {"Menu Canvas/SideButtons/WorkshopButton", "start"}}) {
    SCOPED_TRACE(button);
    MenuWorld w;
    w.load(Language::English);
    w.click(button);
    EXPECT_EQ(w.tw->activeScene()->name(), scene);
  }
}

TEST(MainMenuScene, DeutschSwitchesTheLanguageKeepsItAndOpensTheMenuAgain) {
  MenuWorld w;
  w.load(Language::English);
  w.click("Menu Canvas/SideButtons/Deutsch");
  // The fallback of -1 makes a choice that was never stored show up as a mismatch.
  EXPECT_EQ(w.tw->prefs()->getInt("languageChoice", -1), static_cast<int>(Language::German));
  EXPECT_EQ(w.tw->activeScene()->name(), "main_menu");
  // The scene's name is the same before and after, so the German labels are what prove the menu
  // was built anew; load() is not called again.
  EXPECT_EQ(w.lessonLabel(1), "1. Was ist Perspektive?");
  EXPECT_EQ(w.label("Menu Canvas/SideButtons/LexiconButton/Label"), "Lexikon");
  w.click("Menu Canvas/SideButtons/English");
  EXPECT_EQ(w.tw->prefs()->getInt("languageChoice", -1), static_cast<int>(Language::English));
  EXPECT_EQ(w.lessonLabel(1), "1. What is perspective?");
}

TEST(MainMenuScene, TheLexiconAndTheQuestionBeforeQuittingOpenAsWindows) {
  MenuWorld w;
  w.load(Language::English);
  // Both buttons are pressed in one world, so the second pass also checks that opening the lexicon
  // left the quit dialog closed.
  for (const auto& [button, content] :
       {std::pair<std::string, std::string>{"Menu Canvas/SideButtons/LexiconButton", "Windows/Lexicon Window/Content"},
        {"Menu Canvas/SideButtons/QuitButton", "Windows/Quit Dialog/Content"}}) {
    SCOPED_TRACE(button);
    EXPECT_FALSE(w.tw->find(content)->activeSelf());
    w.click(button);
    EXPECT_TRUE(w.tw->find(content)->activeSelf());
  }
  EXPECT_FALSE(w.tw->quitRequested()) << "quitting asks first";
}

}  // namespace
}  // namespace fp::test
