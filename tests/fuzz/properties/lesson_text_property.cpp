// Lesson text files: what reads in a language writes back as a file that reads to the
// same texts; a file with a mistake says where, and nothing of it reaches a step.
#include "frame/text_choice.h"
#include "lessons/lesson_text_data.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "tests/fuzz/properties/fuzz_properties.h"

namespace fp::fuzz {
namespace {

using nlohmann::json;

// Puts what was read for one language back into the shape of the file. An optional field is
// written only when it is set, so a missing title does not turn into an empty one.
json write(const LessonTextData& d) {
  json steps = json::array();
  for (const auto& s : d.steps) {
    json lines = json::array();
    for (const auto& l : s.lines) {
      json line = {{"text", l.sentence}, {"button", std::string(buttonTypeName(l.button))}};
      // The label is a plain string, so empty stands for missing here; an empty title, being
      // optional, is still written.
      if (!l.Aufforderungstext.empty()) line["label"] = l.Aufforderungstext;
      lines.push_back(std::move(line));
    }
    json step = {{"node", s.node}, {"lines", lines}};
    if (s.title) step["title"] = *s.title;
    if (s.chapter) step["chapter"] = *s.chapter;
    // A task carries both languages, slot 0 for English and slot 1 for German, whichever language
    // was read.
    if (s.task) step["task"] = {{"en", (*s.task)[0]}, {"de", (*s.task)[1]}};
    if (!s.choices.empty()) step["choices"] = s.choices;
    steps.push_back(std::move(step));
  }
  json doc = {{"steps", steps}};
  if (d.captions) doc["captions"] = {{"start", (*d.captions)[0]}, {"goOn", (*d.captions)[1]}, {"finish", (*d.captions)[2]}};
  if (d.chapters) doc["chapters"] = *d.chapters;
  if (d.ui) doc["ui"] = *d.ui;
  return doc;
}

bool same(const LessonTextData& a, const LessonTextData& b) {
  if (a.steps.size() != b.steps.size() || a.captions != b.captions || a.chapters != b.chapters || a.ui != b.ui) return false;
  for (size_t i = 0; i < a.steps.size(); ++i) {
    const auto& x = a.steps[i];
    const auto& y = b.steps[i];
    // taskLabel is compared although write() gives it no key of its own, so reading has to arrive
    // at it again from what was written. The line counts are compared here because the loop below
    // indexes both lists with k.
    if (x.node != y.node || x.title != y.title || x.chapter != y.chapter || x.task != y.task || x.taskLabel != y.taskLabel ||
        x.choices != y.choices || x.lines.size() != y.lines.size())
      return false;
    for (size_t k = 0; k < x.lines.size(); ++k)
      if (x.lines[k].sentence != y.lines[k].sentence || x.lines[k].button != y.lines[k].button ||
          x.lines[k].Aufforderungstext != y.lines[k].Aufforderungstext)
        return false;
  }
  return true;
}

// The lesson has every step node except those whose name starts with "x".
bool knownStep(const std::string& name) { return name.empty() || name[0] != 'x'; }

}  // namespace

// Input that is not JSON ends the check. Otherwise each language is read on its own, and a refusal
// in one does not skip the other.
void checkLessonText(std::string_view data) {
  std::string error;
  const auto doc = parseJsonText(std::string(data), &error);
  if (!doc) return;
  Log log;
  log.setEcho(false);
  for (Language l : {Language::English, Language::German}) {
    LessonTextData read;
    try {
      read = readLessonText(*doc, l, knownStep, "fuzz.json", "Lesson", log);
    } catch (const TextError& e) {
      require(std::string(e.what()).size() > 0, "a refused lesson text gives no reason");
      continue;
    }
    // A step for node "x1" must not come through, while "Intro" or an empty name may.
    for (const auto& s : read.steps) require(knownStep(s.node), "a step for a node the lesson lacks is kept");
    const json text = write(read);
    // By default dump throws on a string that is not valid UTF-8. With replace it writes a
    // substitute character, so such a text would show up as a difference below instead of as a
    // stray exception.
    const auto reread = parseJsonText(text.dump(-1, ' ', false, json::error_handler_t::replace), &error);
    require(reread.has_value(), "a written lesson text is no JSON: " + error);
    LessonTextData again;
    try {
      again = readLessonText(*reread, l, knownStep, "written.json", "Lesson", log);
    } catch (const TextError& e) {
      // Refusing the input is a valid outcome above; refusing text that write() made from accepted
      // data is a failure.
      throw PropertyFailure(std::string("a written lesson text is refused: ") + e.what());
    }
    require(same(read, again), "a lesson text changes on the way back");
  }
}

}  // namespace fp::fuzz
