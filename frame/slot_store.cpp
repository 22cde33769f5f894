/*
 * Reads and writes numbered text slots in a preference store, with the index checked before the
 * store is touched. A refused index, a missing store and an empty slot all read as the empty
 * string, so filled is false for each of them.
 */
#include "frame/slot_store.h"

#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace fp {

bool SlotStore::check(int i, const std::string& who, Log& log) {
  if (valid(i)) return true;
  log.warning(who + ": no save slot " + std::to_string(i) + " (slots are 0 to " + std::to_string(kCount - 1) + ")");
  return false;
}

bool SlotStore::write(int i, const std::string& text, const std::string& who) const {
  if (!check(i, who, log_)) return false;
  // A null store takes the same path as a failed write, so the caller gets one warning and false.
  if (!prefs_ || !prefs_->setString(key(i), text)) {
    log_.warning(who + ": slot " + std::to_string(i) + " could not be written; it keeps what it held");
    return false;
  }
  return true;
}

std::string SlotStore::read(int i, const std::string& who) const {
  if (!check(i, who, log_) || !prefs_) return {};
  return prefs_->getString(key(i), "");
}

bool SlotStore::filled(int i, const std::string& who) const { return !read(i, who).empty(); }

}  // namespace fp
