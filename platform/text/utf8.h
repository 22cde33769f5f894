// UTF-8 decoding and encoding for the text layer. Malformed bytes decode to U+FFFD one
// byte at a time, so every byte of the input belongs to exactly one decoded character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fp::utf8 {

// Decodes the character starting at byte `pos`; sets `length` to its byte count (>= 1).
char32_t decode(std::string_view s, size_t pos, size_t& length);
// Appends the UTF-8 form of a code point (invalid ones as U+FFFD).
void append(std::string& out, char32_t cp);
std::string encode(char32_t cp);
// Number of characters (code points) in the text.
size_t length(std::string_view s);
// Byte offset of the character with index `charIndex` (s.size() when past the end).
size_t byteOffset(std::string_view s, size_t charIndex);
// Byte offset of the character boundary before / after `pos`.
size_t prevBoundary(std::string_view s, size_t pos);
size_t nextBoundary(std::string_view s, size_t pos);

}  // namespace fp::utf8
