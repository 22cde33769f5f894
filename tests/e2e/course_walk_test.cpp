#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/assets.h"
#include "platform/core/source_dir.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

// Each lesson of the course is walked through as a learner would, in both languages, by
// its own input script: tests/e2e/lesson_walks/<scene>.txt. "{out}" in a script is the
// run's folder (for its screenshots and dumps); the script ends the run with "quit".
struct Lesson {
  std::string key;
  std::string scene;
  std::string next;  // the next lesson's scene; empty for the last
};

void PrintTo(const Lesson& l, std::ostream* os) { *os << l.scene; }

std::filesystem::path walkFile(const std::string& scene) {
  return sourceDir() / "tests" / "e2e" / "lesson_walks" / (scene + ".txt");
}

std::vector<Lesson> courseLessons() {
  std::vector<Lesson> out;
  auto text = readTextFile(sourceDir() / "content" / "texts" / "course.json");
  std::string err;
  auto doc = text ? parseJsonText(*text, &err) : std::nullopt;
  if (!doc) return out;
  for (const auto& l : (*doc)["lessons"]) out.push_back({l["key"].get<std::string>(), l["scene"].get<std::string>(), {}});
  for (size_t i = 0; i + 1 < out.size(); ++i) out[i].next = out[i + 1].scene;
  return out;
}

std::vector<Lesson> walkedLessons() {
  std::vector<Lesson> out;
  for (auto& l : courseLessons())
    if (std::filesystem::exists(walkFile(l.scene))) out.push_back(l);
  return out;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
  return s;
}

class CourseWalk : public ::testing::TestWithParam<std::tuple<Lesson, const char*>> {};

TEST_P(CourseWalk, TheLessonEndsAndOffersWhatComesNext) {
  const auto& [lesson, lang] = GetParam();
  ProgramRun r;
  std::ifstream in(walkFile(lesson.scene));
  std::stringstream body;
  body << in.rdbuf();
  const auto script = r.write("walk.txt", replaceAll(body.str(), "{out}", r.dir().string()));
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
  const bool nextThere = !lesson.next.empty() &&
                         std::filesystem::exists(sourceDir() / "content" / "scenes" / (lesson.next + ".scene.json"));
  EXPECT_EQ((*next)["active"].get<bool>(), nextThere);
  for (auto& l : (*end)["log"]) EXPECT_NE(l["level"], "warning") << l["text"];
}

INSTANTIATE_TEST_SUITE_P(Course, CourseWalk, ::testing::Combine(::testing::ValuesIn(walkedLessons()), ::testing::Values("de", "en")),
                         [](const ::testing::TestParamInfo<std::tuple<Lesson, const char*>>& i) {
                           return std::get<0>(i.param).scene + "_" + std::get<1>(i.param);
                         });

}  // namespace
}  // namespace fp::e2e
