// The text form of interactions, processors and composites: a list of entries separated
// by ';', each a name with optional parameters, e.g. "hold(duration=0.5);press(behavior=
// releaseOnly)" or "clamp(min=-1,max=0);invert". Parsing is a pure function.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fp {

struct ParamEntry {
  std::string name;
  std::vector<std::pair<std::string, std::string>> params;  // in order, as written

  const std::string* find(std::string_view key) const;
};

// Parses a list; empty text gives an empty list. nullopt with `error` set when malformed.
std::optional<std::vector<ParamEntry>> parseParamList(std::string_view text, std::string* error);

// Typed parameter reading for the factories: each throws ParamError on a bad value.
struct ParamError {
  std::string reason;
};
class ParamReader {
 public:
  explicit ParamReader(const ParamEntry& e) : e_(e) {}
  float number(std::string_view key, float fallback);
  int integer(std::string_view key, int fallback);
  bool boolean(std::string_view key, bool fallback);
  // One of `choices` (by name, or by its index as a number).
  int choice(std::string_view key, std::initializer_list<std::string_view> choices, int fallback);
  const std::string* text(std::string_view key);
  // Throws when a parameter was given that none of the calls above asked for.
  void finish() const;

 private:
  void mark(std::string_view key);
  const ParamEntry& e_;
  std::vector<std::string> used_;
};

// Parses `text` and turns each entry into an item of `List` with `make(entry)`, which
// throws ParamError for an entry it cannot make. nullopt with `error` set when the text
// or any entry is malformed: a list is taken whole or not at all.
template <class List, class Make>
std::optional<List> parseParamItems(std::string_view text, std::string* error, Make&& make) {
  auto entries = parseParamList(text, error);
  if (!entries) return std::nullopt;
  List out;
  try {
    for (const auto& e : *entries) out.push_back(make(e));
  } catch (const ParamError& pe) {
    if (error) *error = pe.reason;
    return std::nullopt;
  }
  return out;
}

}  // namespace fp
