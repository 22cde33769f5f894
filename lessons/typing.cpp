#include "lessons/typing.h"

namespace fp {

namespace {

// Bytes of the UTF-8 character starting at `pos` (1 for a stray continuation byte).
size_t charBytes(std::string_view s, size_t pos) {
  const auto c = static_cast<unsigned char>(s[pos]);
  size_t n = 1;
  if (c >= 0xF0) n = 4;
  else if (c >= 0xE0) n = 3;
  else if (c >= 0xC0) n = 2;
  size_t end = pos + 1;
  while (end < s.size() && end < pos + n && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
  return end - pos;
}

// A tag starts at `pos` when it is "<" with a ">" at or after it.
size_t tagEnd(std::string_view s, size_t pos) {
  if (s[pos] != '<') return std::string_view::npos;
  return s.find('>', pos);
}

// A picture marker "#pic=NAME@" starts at `pos`: the position after its "@", else npos.
// Markers are never shown; the pictures come in when the line is complete.
size_t markerEnd(std::string_view s, size_t pos) {
  constexpr std::string_view start = "#pic=";
  if (s.substr(pos, start.size()) != start) return std::string_view::npos;
  const size_t at = s.find('@', pos + start.size());
  return at == std::string_view::npos ? at : at + 1;
}

}  // namespace

size_t typeTick(std::string_view s, size_t pos, std::string& shown) {
  if (pos >= s.size()) return s.size();
  // Two characters while more than one is left, else the last one.
  const int count = pos + charBytes(s, pos) < s.size() ? 2 : 1;
  for (int i = 0; i < count && pos < s.size(); ++i) {
    // Tags in a row are revealed whole, each with nothing visible of it left over.
    for (;;) {
      if (const size_t m = markerEnd(s, pos); m != std::string_view::npos) {
        pos = m;
      } else if (const size_t end = tagEnd(s, pos); end != std::string_view::npos) {
        shown.append(s.substr(pos, end + 1 - pos));
        pos = end + 1;
      } else {
        break;
      }
      if (pos >= s.size()) return pos;
    }
    const size_t n = charBytes(s, pos);
    shown.append(s.substr(pos, n));
    pos += n;
  }
  // A marker right after the last letter shown would make a tick that shows nothing.
  for (size_t m = pos < s.size() ? markerEnd(s, pos) : std::string_view::npos; m != std::string_view::npos;
       m = pos < s.size() ? markerEnd(s, pos) : std::string_view::npos)
    pos = m;
  return pos;
}

int typingTickCount(std::string_view sentence) {
  std::string shown;
  int ticks = 0;
  for (size_t p = 0; p < sentence.size(); ++ticks) p = typeTick(sentence, p, shown);
  return ticks;
}

}  // namespace fp
