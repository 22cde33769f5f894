/*
 * Turns the script text into settings and a list of timed events. Each line loses its comment,
 * then its first word picks the command: settings change the result directly, while an "at" line
 * builds one event and appends it. The first bad line ends the parse with no script at all.
 * Sorting comes last, so lines may stand in any time order.
 */
#include "tests/support/xr_runtime/runtime_script.h"

#include <algorithm>
#include <sstream>

namespace fp::xrtest {

namespace {

// A missing or malformed number makes the whole read false. The pose may then be half filled, but
// callers give up on the script.
bool readPose(std::istringstream& in, ScriptPose& p) {
  return static_cast<bool>(in >> p.position.x >> p.position.y >> p.position.z >> p.euler.x >> p.euler.y >> p.euler.z);
}

// The -1 for other words lets the parser tell a hand command from an unknown event.
int handOf(const std::string& w) { return w == "left" ? 0 : w == "right" ? 1 : -1; }

}  // namespace

std::optional<RuntimeScript> parseRuntimeScript(const std::string& text, std::string* error) {
  RuntimeScript s;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Reads the line counter by reference, so the message names the current line. Blank and comment
  // lines count too, and a null error pointer just drops the message.
  auto fail = [&](const std::string& why) -> std::optional<RuntimeScript> {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    if (word == "size") {
      // Values overwrite the defaults, so a repeated command wins over the earlier one.
      if (!(in >> s.width >> s.height) || s.width <= 0 || s.height <= 0) return fail("size needs two positive numbers");
    } else if (word == "period") {
      if (!(in >> s.period) || s.period <= 0) return fail("period needs a positive number");
    } else if (word == "refuse") {
      s.refuseGraphics = true;
    } else if (word == "no") {
      std::string what;
      in >> what;
      if (what == "egl") s.offerEgl = false;
      else if (what == "depth") s.offerDepth = false;
      else return fail("no needs egl or depth");
    } else if (word == "at") {
      ScriptEvent e;
      std::string what;
      if (!(in >> e.time >> what)) return fail("at needs a time and an event");
      // Both head commands share a word, so the next character decides: no number starts with l or
      // f. Spaces are skipped first, or peek would see them. With nothing left, the pose branch
      // reports the error.
      if (what == "head" && (in >> std::ws, in.peek() == 'l' || in.peek() == 'f')) {
        std::string state;
        in >> state;
        if (state != "lost" && state != "found") return fail("head lost or head found");
        e.kind = ScriptEvent::Kind::HeadTracking;
        // The tracking state travels in the event's value: 1 for found, 0 for lost.
        e.value.x = state == "found" ? 1.f : 0.f;
      } else if (what == "head") {
        e.kind = ScriptEvent::Kind::Head;
        if (!readPose(in, e.pose)) return fail("head needs a position and three angles");
      } else if (what == "exit" || what == "lose" || what == "unfocus" || what == "focus") {
        e.kind = what == "exit"      ? ScriptEvent::Kind::Exit
                 : what == "lose"    ? ScriptEvent::Kind::Lose
                 : what == "unfocus" ? ScriptEvent::Kind::Unfocus
                                     : ScriptEvent::Kind::Focus;
      } else if ((e.hand = handOf(what)) >= 0) {
        std::string verb;
        in >> verb;
        if (verb == "pose") {
          e.kind = ScriptEvent::Kind::HandPose;
          if (!readPose(in, e.pose)) return fail("pose needs a position and three angles");
        } else if (verb == "set") {
          e.kind = ScriptEvent::Kind::Control;
          // Only the first number is required. "set trigger/value 1" gives (1, 0), because a
          // failed read of the second leaves 0.
          if (!(in >> e.control >> e.value.x)) return fail("set needs a control and a value");
          in >> e.value.y;  // a second axis is optional
        } else {
          return fail("unknown hand command '" + verb + "'");
        }
      } else {
        return fail("unknown event '" + what + "'");
      }
      s.events.push_back(e);
    } else {
      return fail("unknown command '" + word + "'");
    }
  }
  // The sort is stable, so events at the same time keep their order in the script: a press and a
  // release both at 0.5 play as written.
  std::stable_sort(s.events.begin(), s.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  return s;
}

}  // namespace fp::xrtest
