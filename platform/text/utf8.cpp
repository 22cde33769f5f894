/*
 * Converts between code points and UTF-8 bytes, and steps through text by character. Counting,
 * offset lookup and boundary steps all advance by the length that decode reports, so they agree on
 * where characters start even in malformed text. Nothing is cached: length and byteOffset scan
 * from the first byte at each call.
 */
#include "platform/text/utf8.h"

namespace fp::utf8 {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
bool isCont(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

char32_t decode(std::string_view s, size_t pos, size_t& length) {
  // Stays 1 on every failure path, so a scan resumes at the very next byte; n is stored only once
  // the whole sequence has passed.
  length = 1;
  // A real NUL byte also gives 0, so callers must compare positions with the size to detect the
  // end.
  if (pos >= s.size()) return 0;
  const auto c0 = static_cast<unsigned char>(s[pos]);
  if (c0 < 0x80) return c0;
  size_t n = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((c0 & 0xE0) == 0xC0) {
    n = 2, cp = c0 & 0x1F, min = 0x80;
  } else if ((c0 & 0xF0) == 0xE0) {
    n = 3, cp = c0 & 0x0F, min = 0x800;
  } else if ((c0 & 0xF8) == 0xF0) {
    n = 4, cp = c0 & 0x07, min = 0x10000;
  } else {
    return kReplacement;
  }
  if (pos + n > s.size()) return kReplacement;
  for (size_t i = 1; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[pos + i]);
    if (!isCont(c)) return kReplacement;
    cp = (cp << 6) | (c & 0x3F);
  }
  // min rejects overlong forms: C0 80 yields 0, below 0x80, and so decodes as two replacement
  // characters.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  length = n;
  return cp;
}

void append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+20AC becomes E2 82 AC: top 4 bits, then two groups of 6.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string encode(char32_t cp) {
  std::string s;
  append(s, cp);
  return s;
}

size_t length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    size_t len = 1;
    decode(s, i, len);
    i += len;
    ++n;
  }
  return n;
}

size_t byteOffset(std::string_view s, size_t charIndex) {
  size_t i = 0;
  for (size_t k = 0; k < charIndex && i < s.size(); ++k) {
    size_t len = 1;
    decode(s, i, len);
    i += len;
  }
  return i < s.size() ? i : s.size();
}

size_t prevBoundary(std::string_view s, size_t pos) {
  if (pos == 0) return 0;
  if (pos > s.size()) return s.size();
  // Walk back over at most three continuation bytes, then check that the lead byte
  // really covers `pos`.
  size_t start = pos - 1;
  for (int k = 0; k < 3 && start > 0 && isCont(static_cast<unsigned char>(s[start])); ++k) --start;
  size_t len = 1;
  decode(s, start, len);
  // For 'a' followed by a stray 80 and pos 2, the walk reaches 'a', whose length 1 ends short of
  // pos, so the stray byte counts as its own character and 1 is returned.
  return start + len == pos ? start : pos - 1;
}

size_t nextBoundary(std::string_view s, size_t pos) {
  if (pos >= s.size()) return s.size();
  size_t len = 1;
  decode(s, pos, len);
  return pos + len;
}

}  // namespace fp::utf8
