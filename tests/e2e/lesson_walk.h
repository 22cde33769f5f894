// The course's lessons and the input scripts that walk through them as a learner would
// (tests/e2e/lesson_walks/<scene>.txt; "{out}" in a script is the run's folder).
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fp::e2e {

struct CourseLesson {
  std::string key;
  std::string scene;
  std::string next;  // the next lesson's scene; empty for the last
};

inline void PrintTo(const CourseLesson& l, std::ostream* os) { *os << l.scene; }

// The lessons of content/texts/course.json in order.
std::vector<CourseLesson> courseLessons();
std::filesystem::path walkFile(const std::string& scene);
bool sceneExists(const std::string& scene);

// The walk of `scene` for a run in `out`. With `leaveAt`, only its commands before that
// time, then "quit" there: the learner leaves the lesson part-way.
std::string walkScript(const std::string& scene, const std::filesystem::path& out, std::optional<double> leaveAt = {});

}  // namespace fp::e2e
