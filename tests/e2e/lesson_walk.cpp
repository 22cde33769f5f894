/*
 * Reads the lesson list and prepares input scripts from files under the source directory. A
 * lesson's scene name is the key to both its scene file and its walk file; walkScript returns text
 * and leaves running it to the caller.
 */
#include "tests/e2e/lesson_walk.h"

#include <fstream>
#include <sstream>

#include "platform/core/assets.h"
#include "platform/core/source_dir.h"

namespace fp::e2e {

std::vector<CourseLesson> courseLessons() {
  std::vector<CourseLesson> out;
  auto text = readTextFile(sourceDir() / "content" / "texts" / "course.json");
  std::string err;
  auto doc = text ? parseJsonText(*text, &err) : std::nullopt;
  if (!doc) return out;
  for (const auto& l : (*doc)["lessons"]) out.push_back({l["key"].get<std::string>(), l["scene"].get<std::string>(), {}});
  // The last lesson keeps an empty next. Writing i + 1 on the left avoids the unsigned wrap that
  // size() - 1 would give on an empty list.
  for (size_t i = 0; i + 1 < out.size(); ++i) out[i].next = out[i + 1].scene;
  return out;
}

std::filesystem::path walkFile(const std::string& scene) {
  return sourceDir() / "tests" / "e2e" / "lesson_walks" / (scene + ".txt");
}

bool sceneExists(const std::string& scene) {
  return std::filesystem::exists(sourceDir() / "content" / "scenes" / (scene + ".scene.json"));
}

std::string walkScript(const std::string& scene, const std::filesystem::path& out, std::optional<double> leaveAt) {
  std::ifstream in(walkFile(scene));
  std::ostringstream s;
  std::string line;
  while (std::getline(in, line)) {
    for (size_t p = line.find("{out}"); p != std::string::npos; p = line.find("{out}", p)) line.replace(p, 5, out.string());
    if (leaveAt) {
      std::istringstream words(line);
      std::string at, verb;
      double t = 0;
      // With leaveAt 12, a step at 11.9 stays and one at 12 goes. An earlier quit goes too, so the
      // one appended below ends the run.
      if (words >> at >> t >> verb && at == "at" && (t >= *leaveAt || verb == "quit")) continue;
    }
    s << line << "\n";
  }
  if (leaveAt) s << "at " << *leaveAt << " quit\n";
  return s.str();
}

}  // namespace fp::e2e
