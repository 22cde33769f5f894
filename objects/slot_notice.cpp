/*
 * Puts a single line of text on screen and times its removal. Every Show operation goes through
 * show(), which picks the text for the current language, fills in the slot number, makes the group
 * opaque and starts showFor() to wait and fade. The shared state is task_: it is non-zero while a
 * notice runs, so a later notice can stop the earlier one and onStart can tell that a notice came
 * first.
 */
#include "objects/slot_notice.h"

#include "frame/main_settings.h"
#include "frame/ui_texts.h"
#include "platform/core/registry.h"
#include "platform/core/task.h"
#include "platform/core/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_text.h"

namespace fp {

namespace {
// Learners count slots from 1; the stored keys and the log count from 0.
std::string withSlot(std::string text, int slot) {
  const std::string mark = "{slot}";
  // The search resumes where the digits went in; they never contain the mark, so the loop ends.
  // Slot 0 gives "1", and a text without the mark comes back unchanged.
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
    text.replace(at, mark.size(), std::to_string(slot + 1));
  return text;
}
}  // namespace

void SlotNotice::onStart() {
  // Nothing shows until there is something to say.
  if (UiText* t = text.get(); t && !task_) t->text.clear();
  if (!task_) setAlpha(0);
}

std::string SlotNotice::shown() const {
  const UiText* t = text.get();
  return t ? t->text : std::string();
}

void SlotNotice::show(const std::vector<std::string>& byLanguage, int slot) {
  const auto lang = static_cast<size_t>(chosenLanguage(mainSettings, world()));
  // A language beyond the end of the list falls back to the first entry: index 1 with a one-entry
  // list uses entry 0. An empty list gives an empty line.
  std::string line = lang < byLanguage.size() ? byLanguage[lang] : (byLanguage.empty() ? "" : byLanguage.front());
  if (UiText* t = text.get()) t->text = withSlot(std::move(line), slot);
  setAlpha(1);
  // The old task must stop first, or its fade would dim the new line and its end would zero the
  // new task_.
  if (task_) stopTask(task_);
  task_ = startTask(showFor(showSeconds, fadeSeconds));
}

void SlotNotice::setAlpha(float a) {
  if (CanvasGroup* g = canvasGroup.get()) g->alpha = a;
}

Task SlotNotice::showFor(double seconds, double fade) {
  co_await WaitSeconds{seconds};
  Task out = tween(fade, [this](float k) { setAlpha(1 - k); });
  co_await out;
  if (!canvasGroup)
    if (UiText* t = text.get()) t->text.clear();
  task_ = 0;
}

void registerSlotNotice(Registry& r) {
  r.add<SlotNotice>("SlotNotice")
      .setting("text", &SlotNotice::text)
      .setting("canvasGroup", &SlotNotice::canvasGroup)
      .setting("mainSettings", &SlotNotice::mainSettings)
      .setting("showSeconds", &SlotNotice::showSeconds)
      .setting("fadeSeconds", &SlotNotice::fadeSeconds)
      .setting("saved", &SlotNotice::saved)
      .setting("saveFailed", &SlotNotice::saveFailed)
      .setting("loaded", &SlotNotice::loaded)
      .setting("loadFailed", &SlotNotice::loadFailed)
      .setting("slotEmpty", &SlotNotice::slotEmpty)
      .op("ShowSaved", &SlotNotice::ShowSaved)
      .op("ShowSaveFailed", &SlotNotice::ShowSaveFailed)
      .op("ShowLoaded", &SlotNotice::ShowLoaded)
      .op("ShowLoadFailed", &SlotNotice::ShowLoadFailed)
      .op("ShowSlotEmpty", &SlotNotice::ShowSlotEmpty);
}

}  // namespace fp
