/*
 * Converts lesson steps and their lines between scene JSON and the records in memory. Reading
 * refuses unknown keys first, then fills a new record field by field and hands it to the target
 * only at the end, so a read that throws leaves the target as it was. A failing field adds its key
 * to the error on the way out, which builds the path to the bad value. Writing puts out the fields
 * under the same keys; keys that were accepted but dropped on reading do not come back.
 */
#include "lessons/dialogue_settings.h"

#include <initializer_list>
#include <string_view>

#include "lessons/condition.h"

namespace fp {

namespace {

// `dropped`: keys that scene files set but nothing reads.
void refuseUnknownKeys(const nlohmann::json& j, std::initializer_list<std::string_view> known,
                       std::initializer_list<std::string_view> dropped, const char* what) {
  // The match is exact and case-sensitive. A step with the key "titel" stops here with the place
  // "/titel", before a single field has been read.
  for (auto& [k, _] : j.items()) {
    bool ok = false;
    for (auto n : known) ok = ok || n == k;
    for (auto n : dropped) ok = ok || n == k;
    if (!ok) throw SettingError(std::string("unknown field '") + k + "' in " + what, "/" + k);
  }
}

template <class T>
void readField(const nlohmann::json& j, const char* key, T& v, LoadContext& ctx) {
  // An absent key leaves `v` untouched, so the default of the new record stands. A key that is
  // present with null still goes to the reader of the field's type.
  auto it = j.find(key);
  if (it == j.end()) return;
  try {
    SettingTraits<T>::read(v, *it, ctx);
  } catch (SettingError& e) {
    // The path grows from the inside out: an error that arrives with "/a" while "sentences" is
    // being read leaves as "/sentences/a". The catch is by reference and the bare throw passes on
    // the same object, so the longer path is kept.
    e.where = std::string("/") + key + e.where;
    throw;
  }
}

// Writes the value even when it equals the default; a field that may be unset has to be tested by
// the caller.
template <class T>
void writeField(nlohmann::json& out, const char* key, const T& v, SaveContext& ctx) {
  out[key] = SettingTraits<T>::write(v, ctx);
}

}  // namespace

void SettingTraits<DialogLine>::read(DialogLine& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_string()) {  // a bare string is a line with only its text
    v = DialogLine(j.get<std::string>());
    return;
  }
  if (!j.is_object()) detail::expected("a line object", j);
  refuseUnknownKeys(j,
                    {"sentence", "GameObjectOfInterest", "makePointerChildOfObject", "Aufforderungstext", "button",
                     "image"},
                    {"OtherImage"}, "a line");
  // Starts from defaults, not from the old content of `v`: reading {"sentence": "Hi"} over a
  // filled line also resets its button, image and targets.
  DialogLine line;
  readField(j, "sentence", line.sentence, ctx);
  readField(j, "GameObjectOfInterest", line.GameObjectOfInterest, ctx);
  readField(j, "makePointerChildOfObject", line.makePointerChildOfObject, ctx);
  readField(j, "Aufforderungstext", line.Aufforderungstext, ctx);
  // The button bypasses readField because it takes two notations, so the errors thrown here have
  // to name "/button" themselves.
  if (auto it = j.find("button"); it != j.end()) {
    if (it->is_string()) {
      auto t = buttonTypeFromName(it->get<std::string>());
      if (!t) throw SettingError("unknown button type '" + it->get<std::string>() + "'", "/button");
      line.button = *t;
    } else if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() <= 3) {
      // The range test comes before the cast, so the enum gets no number outside 0..3. The number
      // must be a JSON integer: 2 is taken, while 2.0 and 4 are refused.
      line.button = static_cast<ButtonType>(it->get<int>());
    } else {
      // An explicit null ends here as well, unlike a missing key, which keeps the default button.
      throw SettingError("a button type is 0..3 or Start, GoOn, Finish, None", "/button");
    }
  }
  readField(j, "image", line.image, ctx);
  v = std::move(line);
}

nlohmann::json SettingTraits<DialogLine>::write(const DialogLine& v, SaveContext& ctx) {
  nlohmann::json out = nlohmann::json::object();
  writeField(out, "sentence", v.sentence, ctx);
  writeField(out, "GameObjectOfInterest", v.GameObjectOfInterest, ctx);
  writeField(out, "makePointerChildOfObject", v.makePointerChildOfObject, ctx);
  writeField(out, "Aufforderungstext", v.Aufforderungstext, ctx);
  // Saved as a number even if the scene file gave a name; the reader takes both.
  out["button"] = static_cast<int>(v.button);
  writeField(out, "image", v.image, ctx);
  return out;
}

void SettingTraits<std::shared_ptr<Dialogue>>::read(std::shared_ptr<Dialogue>& v, const nlohmann::json& j,
                                                    LoadContext& ctx) {
  // Null is a valid value for a step slot and gives an empty pointer; write turns that back into
  // null.
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_object()) detail::expected("a step object", j);
  refuseUnknownKeys(j,
                    {"title", "chapter", "sentences", "content", "textFile", "Character", "waitUntilPositionReached",
                     "condition", "visibleGameObjects", "VisibleGameObjects", "overridePointerPrefab", "extraPointerPositionOffset",
                     "extraPointerScaling", "OnDialogStart", "OnDialogStartingPhaseEnd", "OnDialogEnd", "OnCheated",
                     "DialoguesGameObject", "fixationTime"},
                    {"NoSentence", "activeGameObjekts"}, "a step");
  // Each read makes a new record instead of changing the one `v` points to, so other holders of
  // the old step keep it unchanged.
  auto d = std::make_shared<Dialogue>();
  readField(j, "title", d->title, ctx);
  readField(j, "chapter", d->chapter, ctx);
  // Missing or null `sentences` stays unset, while [] gives a list that is set but empty. The
  // lines go through a plain vector first, because the field itself is optional.
  if (j.contains("sentences") && !j["sentences"].is_null()) {
    std::vector<DialogLine> lines;
    readField(j, "sentences", lines, ctx);
    d->sentences = std::move(lines);
  }
  readField(j, "content", d->content, ctx);
  readField(j, "textFile", d->textFile, ctx);
  readField(j, "Character", d->Character, ctx);
  readField(j, "waitUntilPositionReached", d->waitUntilPositionReached, ctx);
  readField(j, "condition", d->condition, ctx);
  readField(j, "visibleGameObjects", d->visibleGameObjects, ctx);
  // Not a repeat of the line above: the two keys differ only in their first letter and fill
  // separate fields, so both have to be read and written.
  readField(j, "VisibleGameObjects", d->VisibleGameObjects, ctx);
  readField(j, "overridePointerPrefab", d->overridePointerPrefab, ctx);
  readField(j, "extraPointerPositionOffset", d->extraPointerPositionOffset, ctx);
  readField(j, "extraPointerScaling", d->extraPointerScaling, ctx);
  readField(j, "OnDialogStart", d->OnDialogStart, ctx);
  readField(j, "OnDialogStartingPhaseEnd", d->OnDialogStartingPhaseEnd, ctx);
  readField(j, "OnDialogEnd", d->OnDialogEnd, ctx);
  readField(j, "OnCheated", d->OnCheated, ctx);
  readField(j, "DialoguesGameObject", d->DialoguesGameObject, ctx);
  readField(j, "fixationTime", d->fixationTime, ctx);
  v = std::move(d);
}

nlohmann::json SettingTraits<std::shared_ptr<Dialogue>>::write(const std::shared_ptr<Dialogue>& v, SaveContext& ctx) {
  if (!v) return nullptr;
  const Dialogue& d = *v;
  nlohmann::json out = nlohmann::json::object();
  writeField(out, "title", d.title, ctx);
  writeField(out, "chapter", d.chapter, ctx);
  // Leaving the key out keeps an unset list apart from an empty one when the step is read again.
  if (d.sentences) writeField(out, "sentences", *d.sentences, ctx);
  writeField(out, "content", d.content, ctx);
  writeField(out, "textFile", d.textFile, ctx);
  writeField(out, "Character", d.Character, ctx);
  writeField(out, "waitUntilPositionReached", d.waitUntilPositionReached, ctx);
  writeField(out, "condition", d.condition, ctx);
  writeField(out, "visibleGameObjects", d.visibleGameObjects, ctx);
  writeField(out, "VisibleGameObjects", d.VisibleGameObjects, ctx);
  writeField(out, "overridePointerPrefab", d.overridePointerPrefab, ctx);
  writeField(out, "extraPointerPositionOffset", d.extraPointerPositionOffset, ctx);
  writeField(out, "extraPointerScaling", d.extraPointerScaling, ctx);
  writeField(out, "OnDialogStart", d.OnDialogStart, ctx);
  writeField(out, "OnDialogStartingPhaseEnd", d.OnDialogStartingPhaseEnd, ctx);
  writeField(out, "OnDialogEnd", d.OnDialogEnd, ctx);
  writeField(out, "OnCheated", d.OnCheated, ctx);
  writeField(out, "DialoguesGameObject", d.DialoguesGameObject, ctx);
  writeField(out, "fixationTime", d.fixationTime, ctx);
  return out;
}

}  // namespace fp
