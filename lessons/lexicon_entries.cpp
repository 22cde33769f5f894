/*
 * Cuts lexicon text into pieces and a piece into name and body by plain searches, with no shared
 * state. Line ends should be unified first: readEntry skips exactly one character after the name
 * mark, so a "\r\n" there would leave "\n" at the head of the body.
 */
#include "lessons/lexicon_entries.h"

namespace fp {

std::string unixLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // A '\r' without a '\n' behind it stays, also at the very end.
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

std::vector<std::string> splitEntries(std::string_view text, std::string_view separator) {
  std::vector<std::string> out;
  if (separator.empty()) {
    if (!text.empty()) out.emplace_back(text);
    return out;
  }
  size_t from = 0;
  // After a trailing separator `from` equals the size; the search then fails and the empty rest is
  // dropped.
  while (from <= text.size()) {
    const size_t at = text.find(separator, from);
    const size_t end = at == std::string_view::npos ? text.size() : at;
    if (end > from) out.emplace_back(text.substr(from, end - from));
    if (at == std::string_view::npos) break;
    from = at + separator.size();
  }
  return out;
}

std::optional<LexiconEntry> readEntry(std::string_view piece, std::string_view nameEnd) {
  if (nameEnd.empty()) return std::nullopt;
  const size_t n = piece.find(nameEnd);
  if (n == std::string_view::npos) return std::nullopt;
  LexiconEntry e;
  e.name = std::string(piece.substr(0, n));
  // A piece may end right after the name (the last line without a line break).
  const size_t bodyFrom = n + nameEnd.size() + 1;
  // For "Cat_\nSoft" and "_", n is 3 and bodyFrom 5, so the body is "Soft".
  if (bodyFrom < piece.size()) e.body = std::string(piece.substr(bodyFrom));
  return e;
}

}  // namespace fp
