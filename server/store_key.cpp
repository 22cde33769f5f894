/*
 * Checks a key's length and compares its characters with fixed ASCII ranges, so the result does
 * not depend on the locale.
 */
#include "server/store_key.h"

#include <algorithm>

namespace fp::store {

bool isValidKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

}  // namespace fp::store
