/*
 * Turns script text into a time-ordered list of commands, or into a list of errors with one entry
 * for each bad line. parseInputScript cuts the text into lines, drops comments and hands what
 * remains to parseLine, which reads the time and the verb and passes the same Cursor to the parser
 * for that verb. The Cursor carries the position along the line, so the order of its calls is the
 * grammar. Parsers throw LineError, which the line loop catches, so a bad line does not stop the
 * later ones from being checked.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace fp {

std::string ScriptError::message() const { return "line " + std::to_string(line) + ": " + reason; }

namespace {

// A failure on the current line; caught once per line.
struct LineError {
  std::string reason;
};

// Compares without regard to case. The sizes are tested first, so std::equal cannot run past the
// end of b. The casts are needed because tolower is undefined for negative values, which non-ASCII
// bytes can be where char is signed.
bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Reads one line word by word, with numbers and "(a,b,c)" tuples.
class Cursor {
 public:
  // Only a view is held, so the text must outlive the cursor and the views that word() and
  // identifier() hand out.
  explicit Cursor(std::string_view s) : s_(s) {}

  void skipSpace() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
  }
  bool atEnd() {
    skipSpace();
    return i_ >= s_.size();
  }
  // The next run of characters up to white space; empty at the end.
  std::string_view word() {
    skipSpace();
    const size_t start = i_;
    while (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '\t' && s_[i_] != '\r') ++i_;
    return s_.substr(start, i_ - start);
  }
  // Letters, digits and '_' from here (no blanks skipped after them).
  std::string_view identifier() {
    // Stops at the first other character, so "thumbstick(0,1)" yields "thumbstick" and leaves the
    // cursor on the '(' where word() would have taken the whole run.
    skipSpace();
    const size_t start = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) ++i_;
    return s_.substr(start, i_ - start);
  }
  // Puts the position back, so a parser can choose a branch by the next word and still read that
  // word afterwards.
  std::string_view peekWord() {
    const size_t save = i_;
    auto w = word();
    i_ = save;
    return w;
  }
  // A word that must be there; `what` names it in the error.
  std::string_view need(const char* what) {
    auto w = word();
    if (w.empty()) throw LineError{std::string("missing ") + what};
    return w;
  }
  // The rest of the line, trimmed.
  std::string rest() {
    skipSpace();
    std::string_view r = s_.substr(i_);
    while (!r.empty() && (r.back() == ' ' || r.back() == '\t' || r.back() == '\r')) r.remove_suffix(1);
    i_ = s_.size();
    return std::string(r);
  }
  double number(const char* what) { return toNumber(need(what), what); }
  // "(a,b,c)" with optional blanks, optionally after a prefix word such as "pos".
  template <size_t N>
  std::array<float, N> tuple(const char* what, std::string_view prefix = {}) {
    skipSpace();
    // The prefix is matched by characters and not as a whole word, so "pos(1,2,3)" and "pos
    // (1,2,3)" both work. i_ does not pass s_.size(), so the subtraction cannot wrap.
    if (!prefix.empty() && s_.size() - i_ >= prefix.size() && sameWord(s_.substr(i_, prefix.size()), prefix))
      i_ += prefix.size();
    skipSpace();
    if (i_ >= s_.size()) throw LineError{std::string("missing ") + what};
    if (s_[i_] != '(') throw LineError{std::string("expected ") + what + " as (" + (N == 3 ? "x,y,z" : "x,y") + ")"};
    const size_t close = s_.find(')', i_);
    if (close == std::string_view::npos) throw LineError{std::string("missing ')' in ") + what};
    std::string_view inner = s_.substr(i_ + 1, close - i_ - 1);
    i_ = close + 1;
    std::array<float, N> out{};
    for (size_t k = 0; k < N; ++k) {
      const size_t comma = inner.find(',');
      // A comma must follow each number except the last. With N = 3, "1,2" fails at k = 1, where a
      // comma is due but none is left, and "1,2,3,4" fails at k = 2, where one is found but none
      // may follow.
      if ((k + 1 < N) != (comma != std::string_view::npos))
        throw LineError{std::string(what) + " needs " + std::to_string(N) + " numbers"};
      auto part = inner.substr(0, comma == std::string_view::npos ? inner.size() : comma);
      out[k] = static_cast<float>(toNumber(trim(part), what));
      inner = comma == std::string_view::npos ? std::string_view{} : inner.substr(comma + 1);
    }
    return out;
  }
  bool nextIs(char c) {
    skipSpace();
    return i_ < s_.size() && s_[i_] == c;
  }

  static std::string_view trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
  }
  static double toNumber(std::string_view w, const char* what) {
    double v = 0;
    const char* b = w.data();
    const char* e = w.data() + w.size();
    // from_chars accepts a minus sign but no plus sign, so a leading '+' is stepped over first.
    if (b != e && *b == '+') ++b;
    // from_chars stops at the first character that does not fit, so p has to reach e: "1.5x"
    // leaves p on the x and is refused. It also reads "inf" and "nan", which the isfinite test
    // turns away.
    auto [p, ec] = std::from_chars(b, e, v);
    // Positions and amounts are floats: a number beyond their range would turn infinite.
    if (w.empty() || ec != std::errc() || p != e || !std::isfinite(v) || std::fabs(v) > FLT_MAX)
      throw LineError{std::string("bad ") + what + " '" + std::string(w) + "'"};
    return v;
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

// Called once a command with a fixed number of arguments has read them, so surplus words are an
// error and not silently dropped. Commands that end in free text use rest() instead.
void expectEnd(Cursor& c) {
  if (!c.atEnd()) throw LineError{"unexpected '" + std::string(c.word()) + "'"};
}

bool downOrUp(std::string_view w, const char* what) {
  if (sameWord(w, "down")) return true;
  if (sameWord(w, "up")) return false;
  throw LineError{std::string("expected down or up for ") + what + ", got '" + std::string(w) + "'"};
}

ScriptCommand::Action parseKey(Cursor& c) {
  const bool down = downOrUp(c.need("down or up"), "key");
  const auto name = c.need("key name");
  expectEnd(c);
  auto k = keyFromScriptName(name);
  if (!k) throw LineError{"unknown key '" + std::string(name) + "'"};
  // The name is copied because the view points into the script text, which the command may
  // outlive.
  return script::KeyPress{*k, down, std::string(name)};
}

ScriptCommand::Action parseMouse(Cursor& c) {
  const auto verb = c.need("mouse action");
  if (sameWord(verb, "move")) {
    const double x = c.number("x");
    const double y = c.number("y");
    expectEnd(c);
    return script::MouseMove{Vec2(static_cast<float>(x), static_cast<float>(y))};
  }
  if (sameWord(verb, "down") || sameWord(verb, "up")) {
    const auto b = c.need("mouse button");
    expectEnd(c);
    auto button = mouseButtonFromName(b);
    if (!button) throw LineError{"unknown mouse button '" + std::string(b) + "' (left, right or middle)"};
    // The verb can only be down or up here, so one comparison settles the flag.
    return script::MouseButtonPress{*button, sameWord(verb, "down")};
  }
  if (sameWord(verb, "scroll")) {
    const double dy = c.number("scroll amount");
    expectEnd(c);
    return script::MouseScroll{static_cast<float>(dy)};
  }
  throw LineError{"unknown mouse action '" + std::string(verb) + "' (move, down, up or scroll)"};
}

ScriptCommand::Action parseTouch(Cursor& c) {
  const auto verb = c.need("touch action");
  script::TouchAction a;
  if (sameWord(verb, "down")) a = script::TouchAction::Down;
  else if (sameWord(verb, "move")) a = script::TouchAction::Move;
  else if (sameWord(verb, "up")) a = script::TouchAction::Up;
  else throw LineError{"unknown touch action '" + std::string(verb) + "' (down, move or up)"};
  const auto idText = c.need("touch id");
  int id = 0;
  auto [p, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
  // The id must be a whole number from 0 up. "1.5" is refused because parsing stops at the point,
  // and a number too large for int is reported through ec.
  if (ec != std::errc() || p != idText.data() + idText.size() || id < 0)
    throw LineError{"bad touch id '" + std::string(idText) + "'"};
  const double x = c.number("x");
  const double y = c.number("y");
  expectEnd(c);
  return script::Touch{a, id, Vec2(static_cast<float>(x), static_cast<float>(y))};
}

ScriptCommand::Action parseXr(Cursor& c) {
  const auto who = c.need("xr device");
  script::XrTarget target;
  if (sameWord(who, "head")) target = script::XrTarget::Head;
  else if (sameWord(who, "left")) target = script::XrTarget::Left;
  else if (sameWord(who, "right")) target = script::XrTarget::Right;
  else throw LineError{"unknown xr device '" + std::string(who) + "' (head, left or right)"};

  // The next word picks the form: press or release leads to a control, and other text is read as a
  // pose. The head is kept out of the first branch so that it gets its own message below, not a
  // complaint about a malformed position.
  const auto next = c.peekWord();
  if (target != script::XrTarget::Head && (sameWord(next, "press") || sameWord(next, "release"))) {
    const bool press = sameWord(c.word(), "press");
    const auto name = c.identifier();
    if (name.empty()) throw LineError{"missing xr control"};
    auto control = xrControlFromName(name);
    if (!control)
      throw LineError{"unknown xr control '" + std::string(name) +
                      "' (trigger, grip, primary, secondary, menu, system, thumbstick, thumbstickClick)"};
    std::optional<Vec2> stick;
    // "thumbstick(0,1)": the direction follows the name, with or without a blank.
    if (c.nextIs('(')) {
      if (*control != XrControl::Thumbstick) throw LineError{"only thumbstick takes a direction"};
      auto v = c.tuple<2>("thumbstick direction");
      // Without parentheses stick stays empty, which is distinct from an explicit direction of
      // (0,0).
      stick = Vec2(v[0], v[1]);
    }
    expectEnd(c);
    return script::XrPress{target == script::XrTarget::Left ? XrHand::Left : XrHand::Right, press, *control, stick};
  }
  if (sameWord(next, "press") || sameWord(next, "release")) throw LineError{"the head has no controls to press"};
  // Both tuples are required, in this order, while their prefix words are optional: "pos(0,1.6,0)
  // rot(0,90,0)" and "(0,1.6,0) (0,90,0)" give the same pose.
  auto pos = c.tuple<3>("position", "pos");
  auto rot = c.tuple<3>("rotation", "rot");
  expectEnd(c);
  return script::XrPose{target, Vec3(pos[0], pos[1], pos[2]), Vec3(rot[0], rot[1], rot[2])};
}

ScriptCommand parseLine(std::string_view line) {
  Cursor c(line);
  const auto at = c.word();
  if (!sameWord(at, "at")) throw LineError{"expected 'at T', got '" + std::string(at) + "'"};
  ScriptCommand cmd;
  cmd.time = c.number("time");
  // number() has already refused NaN and infinity, so this test and the later sort by time see
  // finite values only.
  if (cmd.time < 0) throw LineError{"bad time '" + std::to_string(cmd.time) + "' (negative)"};
  const auto verb = c.need("command");
  if (sameWord(verb, "key")) cmd.action = parseKey(c);
  else if (sameWord(verb, "mouse")) cmd.action = parseMouse(c);
  else if (sameWord(verb, "touch")) cmd.action = parseTouch(c);
  else if (sameWord(verb, "xr")) cmd.action = parseXr(c);
  else if (sameWord(verb, "click")) {
    // rest() keeps inner blanks, so a node name with spaces needs no quotes. The paths and the
    // typed text below are read the same way.
    auto node = c.rest();
    if (node.empty()) throw LineError{"missing node name"};
    cmd.action = script::Click{std::move(node)};
  } else if (sameWord(verb, "screenshot") || sameWord(verb, "dump")) {
    auto path = c.rest();
    if (path.empty()) throw LineError{"missing path"};
    if (sameWord(verb, "dump")) cmd.action = script::Dump{std::move(path)};
    else cmd.action = script::Screenshot{std::move(path)};
  } else if (sameWord(verb, "type")) {
    auto text = c.rest();
    if (text.empty()) throw LineError{"missing text"};
    cmd.action = script::Type{std::move(text)};
  } else if (sameWord(verb, "quit")) {
    expectEnd(c);
    cmd.action = script::Quit{};
  } else {
    throw LineError{"unknown command '" + std::string(verb) + "'"};
  }
  return cmd;
}

}  // namespace

// The result holds a script only if no line failed; a single error withholds the commands that did
// parse.
ScriptParseResult parseInputScript(std::string_view text) {
  ScriptParseResult result;
  InputScript script;
  int lineNo = 0;
  size_t pos = 0;
  // pos may equal text.size(). The text "a\n" has size 2 and pos is 2 after its first line, so an
  // empty second line is visited and skipped; substr allows that position.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // A '#' inside a click's node name or a path is kept; a comment starts a line or
    // follows white space (a carriage return too, as everywhere on a line, or a text
    // written back with a blank before its '#' would read as a comment).
    for (size_t hash = line.find('#'); hash != std::string_view::npos; hash = line.find('#', hash + 1)) {
      // hash == 0 is tested first so that hash - 1 cannot wrap. In "at 2 click Door#3 # open" the
      // first '#' follows an r and stays, while the second follows a blank and cuts the line to
      // "at 2 click Door#3 ".
      if (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t' || line[hash - 1] == '\r') {
        line = line.substr(0, hash);
        break;
      }
    }
    // The line has been counted by now, so skipped lines do not shift the numbers in later errors.
    if (Cursor(line).atEnd()) {
      if (end == text.size()) break;
      continue;
    }
    try {
      ScriptCommand cmd = parseLine(line);
      // Stored before sorting, since afterwards the position in the list no longer tells where a
      // command was written.
      cmd.line = lineNo;
      script.commands.push_back(std::move(cmd));
    } catch (const LineError& e) {
      result.errors.push_back({lineNo, e.reason});
    }
    if (end == text.size()) break;
  }
  if (result.errors.empty()) {
    std::stable_sort(script.commands.begin(), script.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    result.script = std::move(script);
  }
  return result;
}

}  // namespace fp
