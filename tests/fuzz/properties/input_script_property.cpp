// Input scripts: a script that reads writes back as text that reads to the same
// commands; a refused script names only lines it has, and gives no commands.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/input/input_script.h"
#include "tests/fuzz/properties/fuzz_properties.h"

namespace fp::fuzz {
namespace {

// Seventeen significant digits bring any finite double back unchanged, and so any float widened to
// one: 0.1f becomes 0.10000000149011612. The longest result, such as -1.7976931348623157e+308, has
// 24 characters, so buf is never too short.
std::string number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Until the first number is in, out holds just the bracket, so the size test puts commas only
// between numbers: 1, 2.5 and 3 give (1,2.5,3), without spaces.
std::string tuple(std::initializer_list<float> v) {
  std::string out = "(";
  for (float f : v) out += (out.size() > 1 ? "," : "") + number(f);
  return out + ")";
}

// Inverts mouseButtonFromName by trying each name, so there is no second table to keep in step
// with it. A button that none of the three names gives fails the property instead of writing a
// wrong line.
std::string mouseButtonName(MouseButton b) {
  for (const char* n : {"left", "right", "middle"})
    if (mouseButtonFromName(n) == b) return n;
  throw PropertyFailure("a mouse button without a name");
}

// Gives a command's text without the time in front. checkInputScript uses it both to build the
// script and to name a command in a failure message. There is no catch-all overload, so a new kind
// of action needs its own here before std::visit accepts it.
struct Writer {
  std::string operator()(const script::KeyPress& k) const { return std::string("key ") + (k.down ? "down " : "up ") + k.name; }
  std::string operator()(const script::MouseMove& m) const { return "mouse move " + number(m.position.x) + " " + number(m.position.y); }
  std::string operator()(const script::MouseButtonPress& m) const {
    return std::string("mouse ") + (m.down ? "down " : "up ") + mouseButtonName(m.button);
  }
  std::string operator()(const script::MouseScroll& m) const { return "mouse scroll " + number(m.dy); }
  std::string operator()(const script::Touch& t) const {
    // Whatever is neither Down nor Move is written as up, so a further action would need its own
    // branch.
    const char* verb = t.action == script::TouchAction::Down ? "down" : t.action == script::TouchAction::Move ? "move" : "up";
    return std::string("touch ") + verb + " " + std::to_string(t.id) + " " + number(t.position.x) + " " + number(t.position.y);
  }
  std::string operator()(const script::XrPose& p) const {
    const char* who = p.target == script::XrTarget::Head ? "head" : p.target == script::XrTarget::Left ? "left" : "right";
    return std::string("xr ") + who + " " + tuple({p.position.x, p.position.y, p.position.z}) + " " +
           tuple({p.eulerDegrees.x, p.eulerDegrees.y, p.eulerDegrees.z});
  }
  std::string operator()(const script::XrPress& p) const {
    std::string out = std::string("xr ") + (p.hand == XrHand::Left ? "left " : "right ") + (p.press ? "press " : "release ") +
                      std::string(xrControlName(p.control));
    // The stick's tuple follows the control's name with no space between. Without a stick nothing
    // is written, which keeps "no stick" apart from a stick at (0,0).
    if (p.stick) out += tuple({p.stick->x, p.stick->y});
    return out;
  }
  std::string operator()(const script::Click& c) const { return "click " + c.node; }
  std::string operator()(const script::Screenshot& s) const { return "screenshot " + s.path; }
  std::string operator()(const script::Dump& d) const { return "dump " + d.path; }
  std::string operator()(const script::Quit&) const { return "quit"; }
  std::string operator()(const script::Type& t) const { return "type " + t.text; }
};

// Compares the bits: 0 and -0 differ, and a NaN matches a NaN of the same bits, where == would
// call it changed.
bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same(const Vec2& a, const Vec2& b) { return same(a.x, b.x) && same(a.y, b.y); }
bool same(const Vec3& a, const Vec3& b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }

// Visited with two actions at once, so it must accept every pairing of kinds.
struct Same {
  bool operator()(const script::KeyPress& a, const script::KeyPress& b) const { return a.down == b.down && a.name == b.name; }
  bool operator()(const script::MouseMove& a, const script::MouseMove& b) const { return same(a.position, b.position); }
  bool operator()(const script::MouseButtonPress& a, const script::MouseButtonPress& b) const {
    return a.button == b.button && a.down == b.down;
  }
  bool operator()(const script::MouseScroll& a, const script::MouseScroll& b) const { return same(a.dy, b.dy); }
  bool operator()(const script::Touch& a, const script::Touch& b) const {
    return a.action == b.action && a.id == b.id && same(a.position, b.position);
  }
  bool operator()(const script::XrPose& a, const script::XrPose& b) const {
    return a.target == b.target && same(a.position, b.position) && same(a.eulerDegrees, b.eulerDegrees);
  }
  bool operator()(const script::XrPress& a, const script::XrPress& b) const {
    // has_value is compared before the sticks are read, so when a has one, b has one too and both
    // can be dereferenced.
    return a.hand == b.hand && a.press == b.press && a.control == b.control && a.stick.has_value() == b.stick.has_value() &&
           (!a.stick || same(*a.stick, *b.stick));
  }
  bool operator()(const script::Click& a, const script::Click& b) const { return a.node == b.node; }
  bool operator()(const script::Screenshot& a, const script::Screenshot& b) const { return a.path == b.path; }
  bool operator()(const script::Dump& a, const script::Dump& b) const { return a.path == b.path; }
  bool operator()(const script::Quit&, const script::Quit&) const { return true; }
  bool operator()(const script::Type& a, const script::Type& b) const { return a.text == b.text; }
  // Takes the mixed pairs, such as a KeyPress against a Click. For two actions of one kind the
  // plain overload above is preferred to the template.
  template <class A, class B>
  bool operator()(const A&, const B&) const { return false; }
};

}  // namespace

void checkInputScript(std::string_view data) {
  const ScriptParseResult r = parseInputScript(data);
  // One more than the number of line feeds: empty input has 1 line, and a single command ending in
  // a line feed counts as 2, so an error may also name the empty last line.
  const int lines = static_cast<int>(std::count(data.begin(), data.end(), '\n')) + 1;
  if (!r.ok()) {
    // Asked separately because the loop below checks nothing when the list is empty.
    require(!r.errors.empty(), "a refused script names no error");
    for (const auto& e : r.errors)
      require(e.line >= 1 && e.line <= lines && !e.reason.empty(), "an error names a line the script does not have");
    return;
  }
  require(r.errors.empty(), "a read script also has errors");
  const auto& cmds = r.script->commands;
  std::string text;
  for (size_t i = 0; i < cmds.size(); ++i) {
    // Equal times pass, a step back in time does not. A NaN time fails as well, since NaN >= 0 is
    // false.
    require(cmds[i].time >= 0 && (i == 0 || cmds[i - 1].time <= cmds[i].time), "commands are not in time order");
    require(cmds[i].line >= 1 && cmds[i].line <= lines, "a command names a line the script does not have");
    text += "at " + number(cmds[i].time) + " " + std::visit(Writer{}, cmds[i].action) + "\n";
  }
  const ScriptParseResult again = parseInputScript(text);
  require(again.ok(), "a written script is refused: " + (again.errors.empty() ? std::string() : again.errors[0].message()));
  // The loop below indexes the second list with positions from the first, so the counts have to
  // agree before it runs.
  require(again.script->commands.size() == cmds.size(), "commands are lost on the way back");
  for (size_t i = 0; i < cmds.size(); ++i) {
    const auto& b = again.script->commands[i];
    // The command's line is left out of the comparison: the written script puts command i on line
    // i + 1, wherever it stood in the input.
    require(cmds[i].time == b.time && std::visit(Same{}, cmds[i].action, b.action),
            "command " + std::to_string(i) + " changes on the way back: " + std::visit(Writer{}, cmds[i].action));
  }
}

}  // namespace fp::fuzz
