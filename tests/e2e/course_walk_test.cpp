#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/lesson_walk.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

// Each lesson of the course is walked through as a learner would, in both languages, by
// its own input script (lesson_walk.h).
std::vector<CourseLesson> walkedLessons() {
  std::vector<CourseLesson> out;
  for (auto& l : courseLessons())
    if (std::filesystem::exists(walkFile(l.scene))) out.push_back(l);
  return out;
}

TEST(Course, EveryLessonHasItsSceneAndItsWalk) {
  const auto lessons = courseLessons();
  ASSERT_EQ(lessons.size(), 10u);
  for (const auto& l : lessons) {
    EXPECT_TRUE(sceneExists(l.scene)) << l.key << ": no scene " << l.scene;
    EXPECT_TRUE(std::filesystem::exists(walkFile(l.scene))) << l.key << ": no walk for " << l.scene;
  }
}

class CourseWalk : public ::testing::TestWithParam<std::tuple<CourseLesson, const char*>> {};

TEST_P(CourseWalk, TheLessonEndsAndOffersWhatComesNext) {
  const auto& [lesson, lang] = GetParam();
  ProgramRun r;
  const auto script = r.write("walk.txt", walkScript(lesson.scene, r.dir()));
  const auto res = r.run({"--headless", "--size", "480x270", "--device", "desktop", "--lang", lang, "--fixed-dt", "0.02",
                          "--scene", lesson.scene, "--input-script", script.string(), "--dump-state",
                          r.file("end.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto end = r.readJson("end.json");
  ASSERT_TRUE(end);
  EXPECT_TRUE(logHas(*end, "DialogFIN")) << lesson.scene;
  EXPECT_TRUE((*end)["lesson"]["finished"].get<bool>());
  const auto* panel = findNode(*end, "Canvas/LessonEnd");
  ASSERT_TRUE(panel);
  EXPECT_TRUE((*panel)["active"].get<bool>());
  const auto* next = findNode(*end, "Canvas/LessonEnd/Buttons/NextLessonButton");
  ASSERT_TRUE(next);
  // Onwards only to a lesson that is there.
  const bool nextThere = !lesson.next.empty() && sceneExists(lesson.next);
  EXPECT_EQ((*next)["active"].get<bool>(), nextThere);
  for (auto& l : (*end)["log"]) EXPECT_NE(l["level"], "warning") << l["text"];
}

// Every lesson in both languages; in a sanitized build each lesson in one of them, taking
// turns, so both languages are still walked there.
std::vector<std::tuple<CourseLesson, const char*>> walks() {
  std::vector<std::tuple<CourseLesson, const char*>> out;
  const auto lessons = walkedLessons();
  for (size_t i = 0; i < lessons.size(); ++i) {
#ifdef FP_SANITIZED_PROGRAM
    out.emplace_back(lessons[i], i % 2 == 0 ? "de" : "en");
#else
    out.emplace_back(lessons[i], "de");
    out.emplace_back(lessons[i], "en");
#endif
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Course, CourseWalk, ::testing::ValuesIn(walks()),
                         [](const ::testing::TestParamInfo<std::tuple<CourseLesson, const char*>>& i) {
                           return std::get<0>(i.param).scene + "_" + std::get<1>(i.param);
                         });

}  // namespace
}  // namespace fp::e2e
