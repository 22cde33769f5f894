/*
 * Splits text into named entries whose parameters stay raw strings, then converts them to types
 * when a factory asks. Parsing reports failure through its return value and the error text, while
 * the reader throws ParamError. The typed getters go through text(), which records the key asked
 * for, so finish() has to come after the last read or it would reject valid parameters.
 */
#include "platform/input/param_list.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace fp {

// A linear search: when a key was written twice, the first value wins. The pointer refers into
// params and is valid only while that vector is unchanged.
const std::string* ParamEntry::find(std::string_view key) const {
  for (const auto& [k, v] : params)
    if (k == key) return &v;
  return nullptr;
}

namespace {
// The casts matter because isspace() is undefined for negative char values, which UTF-8 bytes can
// be.
std::string_view trim(std::string_view v) {
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
  return v;
}
bool isName(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '|';
  });
}
}  // namespace

std::optional<std::vector<ParamEntry>> parseParamList(std::string_view text, std::string* error) {
  std::vector<ParamEntry> out;
  auto bad = [&](std::string reason) -> std::optional<std::vector<ParamEntry>> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    int depth = 0;
    // A ';' ends the entry only outside parentheses, so "a(x=1;y=2);b" splits into "a(x=1;y=2)"
    // and "b".
    while (end < text.size() && !(depth == 0 && text[end] == ';')) {
      if (text[end] == '(') ++depth;
      if (text[end] == ')') --depth;
      ++end;
    }
    const std::string_view item = trim(text.substr(i, end - i));
    i = end + 1;
    // Doubled or trailing ';' leave empty items, which are skipped rather than refused.
    if (item.empty()) continue;
    ParamEntry e;
    const size_t open = item.find('(');
    e.name = std::string(trim(item.substr(0, open)));
    if (!isName(e.name)) return bad("bad name '" + std::string(item) + "'");
    if (open != std::string_view::npos) {
      if (item.back() != ')') return bad("missing ')' in '" + std::string(item) + "'");
      // Drops both parentheses: "hold(duration=0.5)" has 18 characters with '(' at 4, so 18 - 4 -
      // 2 = 12 characters remain. The length can't go negative, as a valid name holds no ')' and
      // the closing one must therefore follow '('.
      std::string_view inner = item.substr(open + 1, item.size() - open - 2);
      // A trailing comma ends the loop quietly, but an empty parameter before another one fails
      // for lack of '='.
      while (!trim(inner).empty()) {
        const size_t comma = inner.find(',');
        const std::string_view p = trim(inner.substr(0, comma));
        inner = comma == std::string_view::npos ? std::string_view{} : inner.substr(comma + 1);
        const size_t eq = p.find('=');
        if (eq == std::string_view::npos) return bad("parameter '" + std::string(p) + "' of " + e.name + " needs '='");
        const auto key = trim(p.substr(0, eq));
        const auto value = trim(p.substr(eq + 1));
        if (!isName(key) || value.empty()) return bad("bad parameter '" + std::string(p) + "' of " + e.name);
        e.params.emplace_back(std::string(key), std::string(value));
      }
    }
    out.push_back(std::move(e));
  }
  return out;
}

void ParamReader::mark(std::string_view key) { used_.emplace_back(key); }

const std::string* ParamReader::text(std::string_view key) {
  mark(key);
  return e_.find(key);
}

float ParamReader::number(std::string_view key, float fallback) {
  const std::string* v = text(key);
  if (!v) return fallback;
  float x = 0;
  const char* b = v->data();
  const char* end = v->data() + v->size();
  // from_chars() takes no leading '+', so it is skipped here.
  if (b != end && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, end, x);
  // Requiring p == end refuses trailing text such as "0.5s"; isfinite() refuses "inf" and "nan",
  // which from_chars() accepts.
  if (ec != std::errc() || p != end || !std::isfinite(x))
    throw ParamError{"bad number '" + *v + "' for " + std::string(key) + " of " + e_.name};
  return x;
}

int ParamReader::integer(std::string_view key, int fallback) {
  const float f = number(key, static_cast<float>(fallback));
  // "2.0" passes as 2, while "2.5" throws.
  if (f != std::floor(f)) throw ParamError{std::string(key) + " of " + e_.name + " must be a whole number"};
  return static_cast<int>(f);
}

bool ParamReader::boolean(std::string_view key, bool fallback) {
  const std::string* v = text(key);
  if (!v) return fallback;
  if (*v == "true" || *v == "1") return true;
  if (*v == "false" || *v == "0") return false;
  throw ParamError{"bad flag '" + *v + "' for " + std::string(key) + " of " + e_.name};
}

int ParamReader::choice(std::string_view key, std::initializer_list<std::string_view> choices, int fallback) {
  const std::string* v = text(key);
  if (!v) return fallback;
  int i = 0;
  for (auto c : choices) {
    // With the choices {"a", "b"}, both "b" and "1" return 1.
    if (*v == c || *v == std::to_string(i)) return i;
    ++i;
  }
  throw ParamError{"bad value '" + *v + "' for " + std::string(key) + " of " + e_.name};
}

void ParamReader::finish() const {
  for (const auto& [k, v] : e_.params)
    if (std::find(used_.begin(), used_.end(), k) == used_.end())
      throw ParamError{"unknown parameter '" + k + "' of " + e_.name};
}

}  // namespace fp
