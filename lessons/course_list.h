// The course: its lessons in order, read from a content file (default
// "texts/course.json"): each with the key its progress is kept under, its scene and its
// title in German and English, plus the marks the menu shows beside a title.
//
//   {"lessons": [{"key": "lesson_1", "scene": "lesson_intro",
//                 "title": {"de": "...", "en": "..."}}, ...],
//    "marks": {"finished": {...}, "started": {...}, "soon": {...}}}
//
// A file that cannot be read or does not fit this shape is refused whole, with a warning
// naming the file and the place. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "course/types.h"

namespace fp {

class Log;
class World;

struct CourseEntry {
  std::string key;
  std::string scene;
  nlohmann::json title;  // {"de": ..., "en": ...}
};

struct CourseList {
  std::vector<CourseEntry> lessons;
  nlohmann::json marks = nlohmann::json::object();

  // The index of the lesson with `key`, -1 when none has it.
  int indexOf(const std::string& key) const;
  // The mark text `name` ("finished", "started", "soon") in `l`; empty when there is none.
  std::string mark(const std::string& name, Language l, Log& log) const;
};

std::optional<CourseList> readCourseList(World& w, const std::string& file, Log& log);

}  // namespace fp
