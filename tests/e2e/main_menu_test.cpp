// The program opens on its main menu: the lessons lead into the course, the language
// switch is kept for the next start, a finished lesson is marked, and in the headset the
// menu is a panel the controller's ray can press.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/png.h"
#include "tests/e2e/lesson_walk.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

const std::string kList = "Menu Canvas/MenuPanel/LessonList/";

std::string text(const nlohmann::json& dump, const std::string& path) {
  const auto* n = findNode(dump, path);
  if (!n || !(*n)["state"].contains("Text")) return "<no text at " + path + ">";
  return (*n)["state"]["Text"]["text"];
}
std::string lessonLabel(const nlohmann::json& dump, int n) {
  return text(dump, kList + "Lesson" + std::to_string(n) + "/Label");
}

// Runs `script` (its lines, then a dump into `dumpName` and quit) with `args`.
nlohmann::json runMenu(const ProgramRun& r, const std::string& dumpName, const std::string& script, double end,
                       std::vector<std::string> args = {}) {
  std::ostringstream s;
  s << script << "at " << end << " dump " << r.file(dumpName).string() << "\nat " << end + 0.1 << " quit\n";
  std::vector<std::string> all = {"--headless", "--device", "desktop", "--fixed-dt", "0.02",
                                  "--input-script", r.write(dumpName + ".txt", s.str()).string()};
  all.insert(all.end(), args.begin(), args.end());
  const auto res = r.run(all);
  EXPECT_EQ(res.exitCode, 0) << res.output;
  auto d = r.readJson(dumpName);
  EXPECT_TRUE(d) << res.output;
  return d.value_or(nlohmann::json::object());
}

TEST(MainMenu, TheProgramOpensOnTheMenuAndTheFirstLessonLeadsIntoTheCourse) {
  ProgramRun r;
  const auto menu = runMenu(r, "menu.json", "", 0.4, {"--lang", "en", "--screenshot", r.file("menu.png").string()});
  EXPECT_EQ(menu["scene"], "main_menu");
  EXPECT_EQ(lessonLabel(menu, 1), "1. What is perspective?");
  EXPECT_EQ(lessonLabel(menu, 10), "10. Light and shadow") << "the last lesson is there";

  // On the picture: the first lesson's button in the course's orange, the ones still to
  // come greyed, sky above the horizon in the gap between the list and the buttons.
  std::string err;
  auto img = loadImageFile(r.file("menu.png"), &err);
  ASSERT_TRUE(img) << err;
  auto centre = [&](int n) {
    const auto& rect = (*findNode(menu, kList + "Lesson" + std::to_string(n)))["state"]["RectTransform"]["screenRect"];
    const int x = static_cast<int>(rect[0].get<float>() + rect[2].get<float>() - 8);  // right of the label
    const int y = img->height - static_cast<int>(rect[1].get<float>() + rect[3].get<float>() / 2);
    return img->pixel(x, y);
  };
  // The first lesson's button in orange, every written lesson's too, the others greyed.
  const auto open = centre(1);
  EXPECT_GT(open.r, 0.8f);
  EXPECT_LT(open.b, 0.4f) << "orange";
  const auto lessons = courseLessons();
  for (int n = 2; n <= static_cast<int>(lessons.size()); ++n) {
    const auto c = centre(n);
    if (sceneExists(lessons[static_cast<size_t>(n - 1)].scene)) {
      EXPECT_GT(c.r, 0.8f) << "lesson " << n;
      EXPECT_LT(c.b, 0.4f) << "lesson " << n << " open in orange";
    } else {
      EXPECT_LT(c.r - c.b, open.r - open.b) << "lesson " << n << " greyed";
    }
  }
  const auto sky = img->pixel(img->width * 6 / 10, img->height / 10);
  EXPECT_GT(sky.b, sky.r) << "blue sky";

  const auto lesson = runMenu(r, "lesson.json", "at 0.3 click " + kList + "Lesson1\n", 0.8);
  EXPECT_EQ(lesson["scene"], "lesson_intro");
}

TEST(MainMenu, TheChosenLanguageIsKeptForTheNextStart) {
  ProgramRun r;  // one data folder for all runs
  runMenu(r, "first.json", "at 0.3 click Menu Canvas/SideButtons/English\n", 0.8);
  const auto switched = runMenu(
      r, "switched.json",
      "at 0.2 dump " + r.file("english.json").string() + "\nat 0.3 click Menu Canvas/SideButtons/Deutsch\n", 0.8);
  const auto english = r.readJson("english.json");
  ASSERT_TRUE(english);
  EXPECT_EQ((*english)["language"], "en");
  EXPECT_EQ(lessonLabel(*english, 2), "2. The horizon");
  EXPECT_EQ(text(switched, "Menu Canvas/SideButtons/WorkshopButton/Label"), "Werkstatt") << "switched in the run";
  const auto german = runMenu(r, "german.json", "", 0.4);
  EXPECT_EQ(german["language"], "de");
  EXPECT_EQ(lessonLabel(german, 1), "1. Was ist Perspektive?");
  EXPECT_EQ(lessonLabel(german, 2), "2. Der Horizont");
  EXPECT_EQ(text(german, "Menu Canvas/MenuPanel/Subtitle"), "Ein Kurs im perspektivischen Zeichnen");
}

// The first lesson taken to its end (its last chapter, then the proceed button until the
// end panel shows): its menu button leads back, and the menu marks the lesson done, also
// at the next start.
TEST(MainMenu, AFinishedLessonIsMarkedDone) {
  ProgramRun r;
  std::ostringstream s;
  s << "at 0.3 click " << kList << "Lesson1\nat 1.5 click Canvas/ChapterBar/11\n";
  for (int i = 0; i < 15; ++i) s << "at " << 3.0 + 1.2 * i << " click Canvas/SpeechBubble/Panel/ProceedButton\n";
  s << "at 21.5 dump " << r.file("end.json").string() << "\nat 21.8 click Canvas/LessonEnd/Buttons/MenuButton\n";
  const auto back = runMenu(r, "back.json", s.str(), 22.4, {"--lang", "en"});
  const auto end = r.readJson("end.json");
  ASSERT_TRUE(end);
  EXPECT_TRUE((*findNode(*end, "Canvas/LessonEnd"))["active"].get<bool>());
  EXPECT_TRUE((*findNode(*end, "Canvas/LessonEnd/Buttons/NextLessonButton"))["active"].get<bool>())
      << "the second lesson follows";
  EXPECT_EQ(back["scene"], "main_menu");
  EXPECT_EQ(lessonLabel(back, 1), "1. What is perspective?  \xE2\x80\x94 done");

  const auto again = runMenu(r, "again.json", "", 0.4, {"--lang", "en"});
  EXPECT_EQ(lessonLabel(again, 1), "1. What is perspective?  \xE2\x80\x94 done");
}

TEST(MainMenu, OnTouchScreensTheMenuShowsOverTheTrees) {
  ProgramRun r;
  const auto res = r.run({"--headless", "--device", "touch", "--lang", "de", "--frames", "20", "--screenshot",
                          r.file("touch.png").string(), "--dump-state", r.file("touch.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto d = r.readJson("touch.json");
  ASSERT_TRUE(d);
  EXPECT_EQ((*d)["rig"]["activeRig"], "Mobile Rig");
  EXPECT_EQ(lessonLabel(*d, 1), "1. Was ist Perspektive?");
  EXPECT_TRUE(std::filesystem::exists(r.file("touch.png")));
}

// The aim of a hand in the test runtime's room (right-handed, -z forward) from `hand` at
// `target`, both in the rig's engine coordinates.
std::string aimAt(const std::string& side, glm::vec3 hand, glm::vec3 target) {
  const glm::vec3 d = glm::normalize(glm::vec3(target.x - hand.x, target.y - hand.y, -(target.z - hand.z)));
  const double pitch = glm::degrees(std::asin(d.y));
  const double yaw = glm::degrees(std::atan2(-d.x, -d.z));
  return side + " pose " + std::to_string(hand.x) + " " + std::to_string(hand.y) + " " + std::to_string(-hand.z) + "  " +
         std::to_string(pitch) + " " + std::to_string(yaw) + " 0";
}

struct HeadsetRun {
  ProgramRun r;
  explicit HeadsetRun(const std::string& runtimeScript) {
    r.write("runtime.txt", runtimeScript);
    setenv("XR_RUNTIME_JSON", FP_XR_TEST_RUNTIME_JSON, 1);
    setenv("FP_XR_TEST_SCRIPT", r.file("runtime.txt").c_str(), 1);
    setenv("FP_XR_TEST_LEFT_EYE", r.file("left.png").c_str(), 1);
  }
  ~HeadsetRun() {
    for (const char* v : {"XR_RUNTIME_JSON", "FP_XR_TEST_SCRIPT", "FP_XR_TEST_LEFT_EYE"}) unsetenv(v);
  }
  RunResult run(int frames) {
    return r.run({"--headless", "--device", "xr", "--lang", "en", "--fixed-dt", "0.02", "--frames",
                  std::to_string(frames), "--dump-state", r.file("d.json").string()});
  }
};

TEST(MainMenu, InTheHeadsetTheRightHandsRayOpensTheFirstLesson) {
  HeadsetRun still("size 640 480\n");
  ASSERT_EQ(still.run(60).exitCode, 0);
  const auto before = still.r.readJson("d.json");
  ASSERT_TRUE(before);
  EXPECT_EQ((*before)["deviceMode"], "xr");
  EXPECT_EQ((*before)["scene"], "main_menu");
  const auto* button = findNode(*before, kList + "Lesson1");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE((*button)["state"]["RectTransform"].contains("worldCenter")) << "the menu is a panel in the room";
  const auto& c = (*button)["state"]["RectTransform"]["worldCenter"];
  const auto* rig = findNode(*before, "XR Origin");
  ASSERT_NE(rig, nullptr);
  const glm::vec3 target = glm::vec3(c[0], c[1], c[2]) -
                           glm::vec3((*rig)["position"][0], (*rig)["position"][1], (*rig)["position"][2]);
  // The left eye sees the panel: its cream background fills the middle of the picture.
  std::string err;
  auto eye = loadImageFile(still.r.file("left.png"), &err);
  ASSERT_TRUE(eye) << err;
  const auto middle = eye->pixel(eye->width / 2, eye->height / 2);
  EXPECT_GT(middle.r, 0.6f);
  EXPECT_GT(middle.r, middle.b) << "not the sky";

  HeadsetRun press("at 0.1 " + aimAt("right", {0.2f, 1.2f, 0.3f}, target) + "\n" +
                   "at 1.0 right set trigger/value 1\nat 1.2 right set trigger/value 0\n");
  ASSERT_EQ(press.run(100).exitCode, 0);
  const auto after = press.r.readJson("d.json");
  ASSERT_TRUE(after);
  EXPECT_EQ((*after)["scene"], "lesson_intro");
}

}  // namespace
}  // namespace fp::e2e
