// The course list, the main menu's lesson buttons (titles in the learner's language,
// marks for finished and started lessons, lessons not there yet not to be chosen), the
// language switch, and what a lesson offers at its end.
#include "lessons/course_menu.h"

#include <fstream>

#include <gtest/gtest.h>

#include "frame/launch_options.h"
#include "frame/main_settings.h"
#include "lessons/course_list.h"
#include "lessons/lesson_end_offer.h"
#include "lessons/lesson_progress.h"
#include "platform/core/node.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "tests/lessons/lesson_harness.h"
#include "tests/support/temp_folder.h"

namespace fp::test {
namespace {

using nlohmann::json;

// CourseContent writes no scene called "third", so l3 is the lesson that is listed but not there
// yet. Tests address the lessons by position (l1 is button 0, l3 button 2), so a new lesson
// belongs at the end.
const json kCourse = {
    {"lessons",
     {{{"key", "l1"}, {"scene", "first"}, {"title", {{"de", "Erste"}, {"en", "First"}}}},
      {{"key", "l2"}, {"scene", "second"}, {"title", {{"de", "Zweite"}, {"en", "Second"}}}},
      {{"key", "l3"}, {"scene", "third"}, {"title", {{"de", "Dritte"}, {"en", "Third"}}}}}},
    {"marks",
     {{"finished", {{"de", "erledigt"}, {"en", "done"}}},
      {"started", {{"de", "begonnen"}, {"en", "started"}}},
      {"soon", {{"de", "folgt bald"}, {"en", "coming soon"}}}}}};

// A content folder with the course list and the scenes of the first two lessons only.
struct CourseContent {
  // MenuRun opens prefs.db inside this folder, and the worlds read their content from it. Tests
  // therefore declare the content before the run, so that the folder is destroyed last.
  TempFolder folder;
  explicit CourseContent(const json& course = kCourse) {
    std::filesystem::create_directories(folder / "texts");
    std::filesystem::create_directories(folder / "scenes");
    std::filesystem::create_directories(folder / "templates");
    // The single child matters: MenuRun::label() reads the text from the button's first child.
    // Each stream is a temporary, closed at the end of its statement, so the files are complete
    // before a world reads them.
    std::ofstream(folder / "templates" / "MenuButton.json")
        << json{{"name", "MenuButton"}, {"children", {{{"name", "Label"}}}}}.dump();
    std::ofstream(folder / "texts" / "course.json") << course.dump();
    // "main_menu" is the scene that the ToMenu button of a lesson's end leads to.
    for (const char* s : {"first", "second", "main_menu"})
      std::ofstream(folder / "scenes" / (std::string(s) + ".scene.json"))
          << json{{"nodes", {{{"name", std::string("In ") + s}}}}}.dump();
  }
};

json line(const std::string& text) { return {{"sentence", text}, {"button", "GoOn"}}; }

// References such as "#de" go by a node's id, not by its name, so the ids here must match the
// component's fields.
HarnessOptions withMenu(const CourseContent& c) {
  HarnessOptions o;
  o.contentRoot = c.folder.path();
  o.extraNodes = json::array(
      {{{"id", "menu"},
        {"name", "Menu"},
        {"children", {{{"id", "de"}, {"name", "Deutsch"}}, {{"id", "en"}, {"name", "English"}}}},
        {"components",
         {{{"type", "CourseMenu"}, {"ButtonPrefab", "template:MenuButton"}, {"germanButton", "#de"}, {"englishButton", "#en"}}}}}});
  return o;
}

// Loads the scene first and runs frames last; everything the menu reads when it starts has to be
// set in between.
struct MenuRun {
  LessonHarness h;
  CourseMenu* menu = nullptr;
  MenuRun(const CourseContent& c, Language lang, const std::function<void(PreferenceStore&)>& progress = {})
      : h(json::array(), withMenu(c)) {
    // Built before the first frame: the menu reads the store when it starts.
    h.world().setPrefs(std::make_unique<PreferenceStore>(c.folder / "prefs.db", h.log()));
    // Replaces the harness's in-memory store, so progress has to be written into this new one and
    // before the first frame.
    if (progress) progress(*h.world().prefs());
    h.world().find("Managers")->getComponent<MainSettings>()->languageChoice = lang;
    menu = h.world().find("Menu")->getComponent<CourseMenu>();
    h.step(2);
  }
  // Does not check k; a test asserts the number of buttons before it asks for a label.
  std::string label(int k) { return h.ui->text(*menu->buttons()[static_cast<size_t>(k)]->children().front()); }
};

TEST(CourseMenu, OneButtonPerLessonWithItsTitleAndMark) {
  struct Case {
    Language lang;
    std::vector<std::string> labels;
  };
  // A label is the position counted from 1, the title, two blanks and the mark. The blank after
  // the last hex escape also ends that escape: without it the d of "done" would be read as one
  // more hex digit.
  for (const Case& c : {Case{Language::German, {"1. Erste  \xE2\x80\x94 erledigt", "2. Zweite  \xE2\x80\x94 begonnen",
                                                "3. Dritte  \xE2\x80\x94 folgt bald"}},
                        Case{Language::English, {"1. First  \xE2\x80\x94 done", "2. Second  \xE2\x80\x94 started",
                                                 "3. Third  \xE2\x80\x94 coming soon"}}}) {
    CourseContent content;
    MenuRun run(content, c.lang, [](PreferenceStore& p) {
      // l1 has its done key and counts as finished. l2 has only a step key, so it is started; l3
      // has neither, and without a scene it is marked as coming soon.
      p.setInt(LessonProgress::doneKey("l1"), 1);
      p.setInt(LessonProgress::stepKey("l2"), 4);
    });
    ASSERT_EQ(run.menu->buttons().size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(run.label(k), c.labels[static_cast<size_t>(k)]);
    EXPECT_EQ(run.menu->buttons()[0]->name(), "Lesson1");
    EXPECT_TRUE(run.h.ui->interactable(*run.menu->buttons()[1]));
    EXPECT_FALSE(run.h.ui->interactable(*run.menu->buttons()[2])) << "a lesson whose scene is missing cannot be chosen";
  }
}

TEST(CourseMenu, AClickOpensTheLessonsScene) {
  CourseContent content;
  MenuRun run(content, Language::English);
  ASSERT_TRUE(run.h.ui->click(*run.menu->buttons()[1]));
  // The click only asks for the scene; the change is checked after the next frame. Button 1
  // belongs to l2, whose scene is "second".
  run.h.step(1);
  EXPECT_EQ(run.h.world().activeScene()->name(), "second");
}

TEST(CourseMenu, TheLanguageSwitchIsKeptForTheNextScene) {
  CourseContent content;
  MenuRun run(content, Language::English);
  // The service joins after the menu's first frames, so the menu must look it up when SetLanguage
  // is called, not when it starts. It begins as English so that the change can be seen.
  auto& launch = run.h.world().addService(std::make_unique<LaunchOptions>());
  launch.language = Language::English;
  run.menu->SetLanguage(static_cast<int>(Language::German));
  EXPECT_EQ(run.h.world().prefs()->getInt("languageChoice", -1), static_cast<int>(Language::German));
  EXPECT_EQ(launch.language, Language::German) << "the next scene starts in the new language";
}

TEST(CourseList, ABrokenListIsRefusedWhole) {
  struct Bad {
    const char* name;
    json course;
    const char* said;
  };
  // The last field is the JSON path the log must name after the file. For KeyTwice it is the
  // second entry, /lessons/1/key, because the first use of "a" is still valid.
  const Bad cases[] = {
      {"NoLessons", json{{"marks", json::object()}}, "/lessons"},
      {"NoScene", json{{"lessons", {{{"key", "a"}, {"title", {{"de", "A"}, {"en", "A"}}}}}}}, "/lessons/0"},
      {"OneLanguage", json{{"lessons", {{{"key", "a"}, {"scene", "s"}, {"title", {{"de", "A"}}}}}}}, "/lessons/0/title"},
      {"KeyTwice",
       json{{"lessons",
             {{{"key", "a"}, {"scene", "s"}, {"title", {{"de", "A"}, {"en", "A"}}}},
              {{"key", "a"}, {"scene", "t"}, {"title", {{"de", "B"}, {"en", "B"}}}}}}},
       "/lessons/1/key"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.name);
    CourseContent content(b.course);
    MenuRun run(content, Language::English);
    // One bad entry empties the whole menu: in KeyTwice lesson 0 is complete, yet it gets no
    // button either.
    EXPECT_TRUE(run.menu->buttons().empty());
    EXPECT_TRUE(run.h.log().contains(std::string("texts/course.json ") + b.said));
  }
}

// A lesson of one step with one line, so a single click on the proceed button ends it.
struct EndRun {
  LessonHarness h;
  LessonEndOffer* offer = nullptr;
  EndRun(const CourseContent& c, const std::string& key)
      : h(json::array({stepNode("S0", {line("a")})}), options(c, key)) {
    offer = h.world().find("End")->getComponent<LessonEndOffer>();
    h.step();
    // 0.3 s outlasts the bubble's fade-in of 0.2 s.
    h.runFor(0.3);
  }
  // Static because the constructor calls it while h is still being built.
  static HarnessOptions options(const CourseContent& c, const std::string& key) {
    HarnessOptions o;
    o.contentRoot = c.folder.path();
    // "#lesson/AllDialogues" names a component on the node the harness adds with the id "lesson".
    // The key ties that lesson to its entry in course.json, from which the next one follows.
    o.extraNodes = json::array(
        {{{"id", "endPanel"}, {"name", "EndPanel"}, {"children", {{{"id", "next"}, {"name", "Next"}}, {{"id", "toMenu"}, {"name", "ToMenu"}}}}},
         {{"id", "end"},
          {"name", "End"},
          {"components",
           {{{"type", "LessonEndOffer"}, {"lesson", "#lesson/AllDialogues"}, {"lessonKey", key}, {"panel", "#endPanel"},
             {"nextButton", "#next"}, {"menuButton", "#toMenu"}}}}}});
    return o;
  }
  // The line must be typed out before the button can be clicked. A failed ASSERT leaves only this
  // helper, not the test that called it.
  void finish() {
    h.finishTyping();
    h.runFor(0.3);
    ASSERT_TRUE(h.click());
    h.step(2);
  }
};

TEST(LessonEndOffer, AtTheEndTheNextLessonAndTheMenuAreOffered) {
  CourseContent content;
  EndRun run(content, "l1");
  // The scene does not mark the panel inactive, so it is the component that hides it while the
  // lesson runs.
  EXPECT_FALSE(run.h.world().find("EndPanel")->activeSelf());
  run.finish();
  EXPECT_TRUE(run.h.world().find("EndPanel")->activeSelf());
  EXPECT_TRUE(run.h.world().find("EndPanel/Next")->activeSelf());
  ASSERT_TRUE(run.h.ui->click(*run.h.world().find("EndPanel/Next")));
  run.h.step(1);
  EXPECT_EQ(run.h.world().activeScene()->name(), "second");
}

TEST(LessonEndOffer, NoNextLessonWhenItIsNotThereOnlyTheMenu) {
  CourseContent content;
  // The panel must still open here, with Next hidden, so that the learner has a way back to the
  // menu.
  EndRun run(content, "l2");  // lesson 3 has no scene yet
  run.finish();
  EXPECT_TRUE(run.h.world().find("EndPanel")->activeSelf());
  EXPECT_FALSE(run.h.world().find("EndPanel/Next")->activeSelf());
  ASSERT_TRUE(run.h.ui->click(*run.h.world().find("EndPanel/ToMenu")));
  run.h.step(1);
  EXPECT_EQ(run.h.world().activeScene()->name(), "main_menu");
}

}  // namespace
}  // namespace fp::test
