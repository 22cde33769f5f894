#include "lessons/course_list.h"

#include "frame/ui_texts.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace fp {

int CourseList::indexOf(const std::string& key) const {
  for (size_t i = 0; i < lessons.size(); ++i)
    if (lessons[i].key == key) return static_cast<int>(i);
  return -1;
}

std::string CourseList::mark(const std::string& name, Language l, Log& log) const {
  if (!marks.is_object() || !marks.contains(name)) return {};
  try {
    return pickText(marks[name], l, "course marks/" + name, log);
  } catch (const TextError&) {
    return {};
  }
}

std::optional<CourseList> readCourseList(World& w, const std::string& file, Log& log) {
  const auto path = w.assets().pathInContent(file);
  if (!path) {
    log.warning("Course list '" + file + "' is not a file under content/");
    return std::nullopt;
  }
  auto text = readTextFile(*path);
  std::string error;
  auto doc = text ? parseJsonText(*text, &error) : std::nullopt;
  if (!doc) {
    log.warning("Course list " + file + ": " + (text ? error : std::string("not read")));
    return std::nullopt;
  }
  const auto fail = [&](const std::string& where, const std::string& why) {
    log.warning("Course list " + file + " " + where + ": " + why + "; no course is offered");
    return std::nullopt;
  };
  if (!doc->is_object() || !(*doc)["lessons"].is_array()) return fail("/lessons", "a list of lessons is needed");
  CourseList list;
  const auto& lessons = (*doc)["lessons"];
  for (size_t i = 0; i < lessons.size(); ++i) {
    const auto& e = lessons[i];
    const std::string where = "/lessons/" + std::to_string(i);
    if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !e.contains("scene") || !e["scene"].is_string())
      return fail(where, "each lesson needs a \"key\" and a \"scene\"");
    if (!e.contains("title") || !e["title"].is_object() || !e["title"].contains("de") || !e["title"].contains("en"))
      return fail(where + "/title", "a title in \"de\" and \"en\" is needed");
    CourseEntry c{e["key"].get<std::string>(), e["scene"].get<std::string>(), e["title"]};
    if (list.indexOf(c.key) >= 0) return fail(where + "/key", "\"" + c.key + "\" is there twice");
    list.lessons.push_back(std::move(c));
  }
  if (doc->contains("marks")) list.marks = (*doc)["marks"];
  return list;
}

}  // namespace fp
