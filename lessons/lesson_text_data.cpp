/*
 * Turns a parsed JSON document into plain lesson data, mostly in one language, without touching
 * the scene; the caller's knownStep says which step names exist. Problems come in two grades: an
 * unknown step is logged and skipped, while a wrong shape throws TextError, so the caller gets no
 * data at all. Messages carry a path such as /steps/2/lines/0 that leads to the place in the file.
 */
#include "lessons/lesson_text_data.h"

#include "frame/text_choice.h"
#include "lessons/button_type.h"
#include "platform/core/log.h"

namespace fp {

LessonTextData readLessonText(const nlohmann::json& doc, Language l, const std::function<bool(const std::string&)>& knownStep,
                              const std::string& file, const std::string& lessonName, Log& log) {
  LessonTextData out;
  // The contains tests come first here and below because operator[] on a const nlohmann::json is
  // undefined for a missing key.
  if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array())
    throw TextError("expected an object with a \"steps\" list");
  const auto& list = doc["steps"];
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& s = list[i];
    const std::string where = "/steps/" + std::to_string(i);
    if (!s.is_object() || !s.contains("node") || !s["node"].is_string())
      throw TextError(where + ": a step needs the \"node\" it fills");
    LessonStepText st;
    st.node = s["node"].get<std::string>();
    // Tested before the rest of the step, so mistakes in the title or lines of a skipped step are
    // not reported.
    if (!knownStep(st.node)) {
      log.warning("Lesson text " + file + ": " + where + ": no step node '" + st.node + "' in lesson '" + lessonName + "'");
      continue;
    }
    if (s.contains("title")) st.title = pickText(s["title"], l, where + "/title", log);
    if (s.contains("chapter")) st.chapter = pickText(s["chapter"], l, where + "/chapter", log);
    if (!s.contains("lines") || !s["lines"].is_array()) throw TextError(where + ": a step needs its \"lines\"");
    for (size_t k = 0; k < s["lines"].size(); ++k) {
      const auto& lj = s["lines"][k];
      const std::string lw = where + "/lines/" + std::to_string(k);
      DialogLine line;
      // A line may be an object with "text" or the text value itself; an object without "text"
      // goes to pickText whole.
      line.sentence = pickText(lj.is_object() && lj.contains("text") ? lj["text"] : lj, l, lw, log);
      if (lj.is_object() && lj.contains("button")) {
        // A button that is no string ends as nullopt, like an unknown name, and both throw the
        // same error.
        auto b = lj["button"].is_string() ? buttonTypeFromName(lj["button"].get<std::string>()) : std::nullopt;
        if (!b) throw TextError(lw + "/button: expected Start, GoOn, Finish or None");
        line.button = *b;
      } else {
        // Set explicitly because applyIn copies the role without a condition: leaving out "button"
        // turns a scene line into GoOn.
        line.button = ButtonType::GoOn;
      }
      if (lj.is_object() && lj.contains("label")) line.Aufforderungstext = pickText(lj["label"], l, lw + "/label", log);
      st.lines.push_back(std::move(line));
    }
    if (s.contains("task")) {
      const auto& t = s["task"];
      // The order English, German is fixed, since applyIn reads the pair by index. taskLabel is
      // always set along with it, and applyIn dereferences it after testing only task.
      st.task = std::array<std::string, 2>{pickText(t, Language::English, where + "/task", log),
                                           pickText(t, Language::German, where + "/task", log)};
      st.taskLabel = pickText(t, l, where + "/task", log);
    }
    // An empty list has the same effect as none, because applyIn acts only on a non-empty one.
    if (s.contains("choices")) {
      if (!s["choices"].is_array()) throw TextError(where + "/choices: expected a list of answers");
      for (size_t k = 0; k < s["choices"].size(); ++k)
        st.choices.push_back(pickText(s["choices"][k], l, where + "/choices/" + std::to_string(k), log));
    }
    out.steps.push_back(std::move(st));
  }
  if (doc.contains("captions")) {
    const auto& c = doc["captions"];
    if (!c.is_object()) throw TextError("/captions: expected {\"start\", \"goOn\", \"finish\"}");
    // All three or none: one missing caption throws. The order of the keys is the order in which
    // applyIn passes them to setCaptions.
    std::array<std::string, 3> texts;
    const char* keys[] = {"start", "goOn", "finish"};
    for (size_t k = 0; k < 3; ++k) {
      if (!c.contains(keys[k])) throw TextError(std::string("/captions: no \"") + keys[k] + "\"");
      texts[k] = pickText(c[keys[k]], l, std::string("/captions/") + keys[k], log);
    }
    out.captions = texts;
  }
  if (doc.contains("chapters")) {
    if (!doc["chapters"].is_array()) throw TextError("/chapters: expected a list of chapter names");
    // Makes an empty list count as given: "chapters": [] hands setNames an empty list, while a
    // missing key leaves the names alone.
    out.chapters.emplace();
    for (size_t k = 0; k < doc["chapters"].size(); ++k)
      out.chapters->push_back(pickText(doc["chapters"][k], l, "/chapters/" + std::to_string(k), log));
  }
  // Passed on as raw JSON; applyIn lets readUiTexts interpret it, which needs the world that this
  // function does not have.
  if (doc.contains("ui")) out.ui = doc["ui"];
  return out;
}

}  // namespace fp
