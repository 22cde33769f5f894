#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/lesson_walk.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

const std::string kList = "Menu Canvas/MenuPanel/LessonList/";

std::string label(const nlohmann::json& dump, int lesson) {
  const auto* n = findNode(dump, kList + "Lesson" + std::to_string(lesson) + "/Label");
  return n ? (*n)["state"]["Text"]["text"].get<std::string>() : "<no label>";
}

const nlohmann::json* progress(const nlohmann::json& dump) {
  const auto* n = findNode(dump, "LessonCourse");
  return n ? &(*n)["state"]["LessonProgress"] : nullptr;
}

RunResult runLesson(const ProgramRun& r, const std::string& scene, const std::string& script, const std::string& dump) {
  const auto file = r.write(scene + ".txt", script);
  return r.run({"--headless", "--size", "480x270", "--device", "desktop", "--lang", "en", "--fixed-dt", "0.02", "--scene",
                scene, "--input-script", file.string(), "--dump-state", r.file(dump).string()});
}

// When the walk of `scene` first stands at step `index` (0-based): found in a run of its
// own, so the learner's data folder is not touched.
double timeOfStep(const std::string& scene, int index) {
  ProgramRun probe;
  std::ostringstream s;
  s << walkScript(scene, probe.dir());  // the whole walk, which ends the run
  for (int k = 1; k < 400; ++k) s << "at " << 0.5 * k << " dump " << probe.file("p" + std::to_string(k) + ".json").string() << "\n";
  EXPECT_EQ(runLesson(probe, scene, s.str(), "probe.json").exitCode, 0);
  for (int k = 1; k < 400; ++k) {
    auto d = probe.readJson("p" + std::to_string(k) + ".json");
    if (!d) break;
    const auto* p = progress(*d);
    if (p && p->contains("step") && (*p)["step"].get<int>() == index) return 0.5 * k + 0.25;
  }
  ADD_FAILURE() << scene << " never reached step " << index + 1;
  return 0;
}

// Lessons 1 and 2 walked to their ends, lesson 3 left at its fifth step: after a restart
// the menu marks the first two done and the third started, and the third goes on at its
// fifth step, offering to start it over.
TEST(CourseProgress, ALessonLeftPartWayGoesOnWhereItWasLeftAfterARestart) {
#ifdef FP_SANITIZED_PROGRAM
  // Five walks through lessons: the normal build's; the progress keeper itself is tested
  // under the sanitizers without a window.
  GTEST_SKIP() << "walked in the normal build";
#endif
  const auto lessons = courseLessons();
  ASSERT_GE(lessons.size(), 3u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(sceneExists(lessons[i].scene)) << lessons[i].scene;
  const double leaveAt = timeOfStep(lessons[2].scene, 4);
  ASSERT_GT(leaveAt, 0);

  ProgramRun r;  // one learner: one data folder for every run
  for (int i = 0; i < 2; ++i) {
    const auto res = runLesson(r, lessons[i].scene, walkScript(lessons[i].scene, r.dir()), "done.json");
    ASSERT_EQ(res.exitCode, 0) << res.output;
  }
  auto res = runLesson(r, lessons[2].scene, walkScript(lessons[2].scene, r.dir(), leaveAt), "left.json");
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto left = r.readJson("left.json");
  ASSERT_TRUE(left && progress(*left));
  ASSERT_EQ((*progress(*left))["step"], 4) << "left at the fifth step";

  // The restart: the menu first, then the third lesson from it.
  const auto menuScript = r.write("menu.txt", "at 0.3 dump " + r.file("menu.json").string() + "\nat 0.5 click " + kList +
                                                  "Lesson3\nat 2.5 dump " + r.file("resumed.json").string() + "\nat 2.6 quit\n");
  res = r.run({"--headless", "--size", "480x270", "--device", "desktop", "--lang", "en", "--fixed-dt", "0.02",
               "--input-script", menuScript.string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto menu = r.readJson("menu.json");
  const auto resumed = r.readJson("resumed.json");
  ASSERT_TRUE(menu && resumed);
  EXPECT_NE(label(*menu, 1).find("done"), std::string::npos) << label(*menu, 1);
  EXPECT_NE(label(*menu, 2).find("done"), std::string::npos) << label(*menu, 2);
  EXPECT_NE(label(*menu, 3).find("started"), std::string::npos) << label(*menu, 3);
  EXPECT_EQ(label(*menu, 4).find("done"), std::string::npos) << label(*menu, 4);
  EXPECT_EQ((*resumed)["scene"], lessons[2].scene);
  const auto* p = progress(*resumed);
  ASSERT_TRUE(p);
  EXPECT_EQ((*p)["step"], 4);
  EXPECT_TRUE((*p)["resumed"].get<bool>());
  const auto* offer = findNode(*resumed, "Canvas/SpeechBubble/ResumeOffer");
  ASSERT_TRUE(offer);
  EXPECT_TRUE((*offer)["active"].get<bool>());
}

}  // namespace
}  // namespace fp::e2e
