// SlotStore: the nine save slots as the preference store keeps them. Slot i (0 to 8)
// is the string under "save_<i>"; the empty string is an empty slot.
//
// The one place that knows the slot range and says so when a number is outside it;
// the settings store and the object manager both go through it. It holds no state of
// its own: the preference store it is given is the truth. Main thread only.
#pragma once

#include <string>

namespace fp {

class Log;
class PreferenceStore;

class SlotStore {
 public:
  static constexpr int kCount = 9;

  // `prefs` may be null (no store): reads give empty slots, writes fail with a warning.
  SlotStore(PreferenceStore* prefs, Log& log) : prefs_(prefs), log_(log) {}

  static bool valid(int i) { return i >= 0 && i < kCount; }
  // Warns "<who>: no save slot <i> (slots are 0 to 8)" and returns false when `i` is
  // outside the range.
  static bool check(int i, const std::string& who, Log& log);

  // True when the text is stored; the slot keeps its earlier text otherwise.
  bool write(int i, const std::string& text, const std::string& who) const;
  std::string read(int i, const std::string& who) const;
  bool filled(int i, const std::string& who) const;

 private:
  static std::string key(int i) { return "save_" + std::to_string(i); }

  PreferenceStore* prefs_;
  Log& log_;
};

}  // namespace fp
