// Every lesson of the course speaks both languages: each of its texts (name, captions,
// labels, step titles, lines, tasks, answers) has a German and an English version, and
// every step of its scene has its words in the lesson's text file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/scene_file_read.h"
#include "platform/core/source_dir.h"

namespace fp::test {
namespace {

using nlohmann::json;

struct CourseLesson {
  std::string key;
  std::string scene;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside CourseLesson.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const CourseLesson& l, std::ostream* os) { *os << l.scene; }

// Gives nullopt both for a file that cannot be read and for text that does not parse; the parser's
// message is dropped.
std::optional<json> readContentJson(const std::filesystem::path& p) {
  auto text = readTextFile(p);
  std::string err;
  return text ? parseJsonText(*text, &err) : std::nullopt;
}

// Runs while the tests are being registered, so it cannot assert; an unreadable list gives no
// lessons. Entries whose scene file does not exist are left out, which lets the course name
// lessons before they are built.
std::vector<CourseLesson> courseLessons() {
  std::vector<CourseLesson> out;
  auto doc = readContentJson(sourceDir() / "content" / "texts" / "course.json");
  if (!doc) return out;
  for (const auto& l : (*doc)["lessons"]) {
    CourseLesson c{l["key"].get<std::string>(), l["scene"].get<std::string>()};
    if (std::filesystem::exists(sourceDir() / "content" / "scenes" / (c.scene + ".scene.json"))) out.push_back(c);
  }
  return out;
}

// The texts a lesson file holds, each with where it stands.
void collectTexts(const json& doc, std::vector<std::pair<std::string, const json*>>& out) {
  // Stores the address of a value inside doc, so doc must outlive the list and stay unchanged. The
  // contains() checks come first because [] on a const json with a missing key is undefined.
  auto add = [&](const std::string& where, const json& j) { out.emplace_back(where, &j); };
  if (doc.contains("lesson")) add("/lesson", doc["lesson"]);
  if (doc.contains("captions"))
    for (auto& [k, v] : doc["captions"].items()) add("/captions/" + k, v);
  if (doc.contains("chapters"))
    for (size_t i = 0; i < doc["chapters"].size(); ++i) add("/chapters/" + std::to_string(i), doc["chapters"][i]);
  if (doc.contains("ui"))
    for (size_t i = 0; i < doc["ui"].size(); ++i) add("/ui/" + std::to_string(i), doc["ui"][i]);
  if (!doc.contains("steps")) return;
  for (size_t s = 0; s < doc["steps"].size(); ++s) {
    const auto& step = doc["steps"][s];
    const std::string at = "/steps/" + std::to_string(s);
    // These three are optional in a step, but one that is present must have both languages. A path
    // reads like /steps/2/title.
    for (const char* k : {"title", "chapter", "task"})
      if (step.contains(k)) add(at + "/" + k, step[k]);
    if (step.contains("lines"))
      for (size_t i = 0; i < step["lines"].size(); ++i) {
        add(at + "/lines/" + std::to_string(i), step["lines"][i]);
        // The label sits inside the line's own object and is listed again as a text in its own
        // right, for example /steps/2/lines/0/label.
        if (step["lines"][i].contains("label")) add(at + "/lines/" + std::to_string(i) + "/label", step["lines"][i]["label"]);
      }
    if (step.contains("choices"))
      for (size_t i = 0; i < step["choices"].size(); ++i) add(at + "/choices/" + std::to_string(i), step["choices"][i]);
  }
}

// The order of the checks counts: [] is reached only once the key is known to exist, and get only
// once the value is a string.
bool hasText(const json& j, const char* lang) {
  return j.is_object() && j.contains(lang) && j[lang].is_string() && !j[lang].get<std::string>().empty();
}

// The lesson's text file and its step nodes (name → number of answers), from the scene.
struct SceneSteps {
  std::string textFile;
  std::vector<std::pair<std::string, size_t>> steps;
};

// Walks the whole tree, since the lesson node may lie at any depth. Only direct children of a node
// with a LessonText component count as its steps.
void findSteps(const json& nodes, SceneSteps& out) {
  for (const auto& n : nodes) {
    bool isLesson = false;
    for (const auto& c : n.value("components", json::array())) {
      if (c.value("type", "") == "LessonText") {
        out.textFile = c.value("file", "");
        isLesson = true;
      }
    }
    if (isLesson)
      for (const auto& child : n.value("children", json::array())) {
        bool isStep = false;
        size_t answers = 0;
        for (const auto& c : child.value("components", json::array())) {
          // The flag is gathered with |= so that the order of the components does not matter; the
          // answers are kept only if a SingleDialog is there too.
          isStep |= c.value("type", "") == "SingleDialog";
          if (c.value("type", "") == "MultipleChoice") answers = c.value("Choices", json::array()).size();
        }
        if (isStep) out.steps.emplace_back(child.value("name", ""), answers);
      }
    if (n.contains("children")) findSteps(n["children"], out);
  }
}

class CourseTexts : public ::testing::TestWithParam<CourseLesson> {};

TEST_P(CourseTexts, EveryTextHasGermanAndEnglishAndEveryStepItsWords) {
  std::string err;
  const auto scenes = sourceDir() / "content" / "scenes";
  const auto scene = readSceneFile(scenes / (GetParam().scene + ".scene.json"), scenes, &err);
  ASSERT_TRUE(scene) << err;
  SceneSteps found;
  findSteps((*scene)["nodes"], found);
  ASSERT_FALSE(found.textFile.empty()) << "the lesson has no text file";
  ASSERT_FALSE(found.steps.empty());
  const auto doc = readContentJson(sourceDir() / "content" / found.textFile);
  ASSERT_TRUE(doc) << found.textFile;

  std::vector<std::pair<std::string, const json*>> texts;
  collectTexts(*doc, texts);
  // collectTexts passes over whatever is absent, so the lesson's name needs a check of its own.
  ASSERT_TRUE(doc->contains("lesson"));
  // EXPECT rather than ASSERT, so that one run lists every missing translation.
  for (const auto& [where, j] : texts) {
    EXPECT_TRUE(hasText(*j, "de")) << found.textFile << where << " has no German";
    EXPECT_TRUE(hasText(*j, "en")) << found.textFile << where << " has no English";
  }
  // Scene and text file are matched by node name, not by position. The ASSERT has to stop the test
  // because step is dereferenced right after it.
  for (const auto& [name, answers] : found.steps) {
    const json* step = nullptr;
    for (const auto& s : (*doc)["steps"])
      if (s.value("node", "") == name) step = &s;
    ASSERT_TRUE(step) << found.textFile << ": no words for step " << name;
    EXPECT_FALSE(step->value("lines", json::array()).empty()) << name << " says nothing";
    // Three entries in the scene's Choices need exactly three in the text file. A step without
    // answers is not compared.
    if (answers > 0) {
      EXPECT_EQ(step->value("choices", json::array()).size(), answers) << name << ": answers without words";
    }
  }
}

// The scene name becomes part of the test name, so it must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Course, CourseTexts, ::testing::ValuesIn(courseLessons()),
                         [](const ::testing::TestParamInfo<CourseLesson>& i) { return i.param.scene; });

}  // namespace
}  // namespace fp::test
