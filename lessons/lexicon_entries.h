// The lexicon's text format: entries that each start with a separator ("_tag="), then
// the entry's name up to an end mark ("_"), the line break after the name line, and the
// body up to the next entry. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

struct LexiconEntry {
  std::string name;
  std::string body;
};

// The text with Windows line ends ("\r\n") turned into "\n".
std::string unixLineEnds(std::string_view text);

// The pieces between separators, empty ones dropped; an empty separator gives the
// whole text as one piece.
std::vector<std::string> splitEntries(std::string_view text, std::string_view separator);

// The name before the first `nameEnd` and the body after the one character that follows
// it (the body is empty when the piece ends there); nullopt without `nameEnd`.
std::optional<LexiconEntry> readEntry(std::string_view piece, std::string_view nameEnd);

}  // namespace fp
