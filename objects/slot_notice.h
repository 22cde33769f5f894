// SlotNotice: a short line on screen after the learner saves or loads a slot ("saved in
// slot 1", "slot 1 could not be read; nothing was changed", counted from 1), in the chosen language. It
// shows at once, stays `showSeconds`, then fades out over `fadeSeconds`; a new notice
// replaces the one showing and starts the time again.
//
// The texts are the content's (the "SlotNotice" template), as lists by language (English
// at 0, German at 1); "{slot}" in them stands for the slot's number. The scene binds the
// object manager's slot events to the Show operations. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class CanvasGroup;
class MainSettings;
class Registry;
class UiText;

class SlotNotice : public Component {
 public:
  Ref<UiText> text;
  Ref<CanvasGroup> canvasGroup;  // faded; without one the text is cleared when the time is up
  Ref<MainSettings> mainSettings;  // the language; looked up on the managers node when not set
  float showSeconds = 2;
  float fadeSeconds = 0.5f;
  std::vector<std::string> saved, saveFailed, loaded, loadFailed, slotEmpty;

  void ShowSaved(int slot) { show(saved, slot); }
  void ShowSaveFailed(int slot) { show(saveFailed, slot); }
  void ShowLoaded(int slot) { show(loaded, slot); }
  void ShowLoadFailed(int slot) { show(loadFailed, slot); }
  void ShowSlotEmpty(int slot) { show(slotEmpty, slot); }

  // The line showing now ("" when none).
  std::string shown() const;

 protected:
  void onStart() override;

 private:
  void show(const std::vector<std::string>& byLanguage, int slot);
  void setAlpha(float a);
  Task showFor(double seconds, double fade);

  uint64_t task_ = 0;
};

void registerSlotNotice(Registry& r);

}  // namespace fp
