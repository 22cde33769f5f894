// Keys name the store's texts (`?key=lesson_intro`); a request without one means the single
// text older clients know.
#pragma once

#include <string_view>

namespace fp::store {

inline constexpr std::string_view kDefaultKey = "default";
inline constexpr size_t kMaxKeyLength = 64;

// 1 to 64 characters of A-Z, a-z, 0-9, '_' and '-'.
bool isValidKey(std::string_view key);

}  // namespace fp::store
