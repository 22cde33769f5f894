// The input script of --input-script: timed commands that play input into a run.
//
// One command per line, '#' starts a comment, blank lines are skipped, times are seconds
// from the start:
//   at T key down|up NAME                      (letters, digits, Space, Enter, ... Ü Ö Ä)
//   at T mouse move X Y                        (screen pixels, origin bottom-left, y up)
//   at T mouse down|up left|right|middle
//   at T mouse scroll DY
//   at T touch down|move|up ID X Y
//   at T xr head|left|right (x,y,z) (x,y,z)    (position in metres, Euler degrees; the
//                                               words POS and ROT may stand before them)
//   at T xr left|right press|release CONTROL   (trigger, grip, primary, secondary, menu,
//                                               system, thumbstick[(x,y)], thumbstickClick)
//   at T click NODE                            (node name or path: the rest of the line)
//   at T screenshot PATH | dump PATH | quit
//   at T type TEXT                             (typed into the focused field: the rest of the line;
//                                               a written \n at its end presses Enter)
// Commands are sorted stably by time. Parsing is a pure function; the result is a value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/device_types.h"
#include "platform/input/key.h"

namespace fp {

namespace script {
struct KeyPress {
  KeyRef key;
  bool down = true;
  std::string name;  // as written, for messages
};
struct MouseMove {
  Vec2 position{0};
};
struct MouseButtonPress {
  MouseButton button = MouseButton::Left;
  bool down = true;
};
struct MouseScroll {
  float dy = 0;
};
enum class TouchAction { Down, Move, Up };
struct Touch {
  TouchAction action = TouchAction::Down;
  int id = 0;
  Vec2 position{0};
};
enum class XrTarget { Head, Left, Right };
struct XrPose {
  XrTarget target = XrTarget::Head;
  Vec3 position{0};
  Vec3 eulerDegrees{0};
};
struct XrPress {
  XrHand hand = XrHand::Left;
  bool press = true;
  XrControl control = XrControl::Trigger;
  std::optional<Vec2> stick;  // thumbstick direction; a press without one pushes up (0, 1)
};
struct Click {
  std::string node;
};
struct Screenshot {
  std::string path;
};
struct Dump {
  std::string path;
};
struct Quit {};
struct Type {
  std::string text;
};
}  // namespace script

// One timed command. Device commands (key ... xr) go to the simulated device; the others
// (click, screenshot, dump, quit) are for the program to carry out.
struct ScriptCommand {
  using Action = std::variant<script::KeyPress, script::MouseMove, script::MouseButtonPress, script::MouseScroll,
                              script::Touch, script::XrPose, script::XrPress, script::Click, script::Screenshot,
                              script::Dump, script::Quit, script::Type>;
  double time = 0;
  int line = 0;  // 1-based line in the script
  Action action;

  bool isDeviceCommand() const { return action.index() <= 6; }
};

struct InputScript {
  std::vector<ScriptCommand> commands;  // sorted stably by time
};

struct ScriptError {
  int line = 0;  // 1-based
  std::string reason;
  std::string message() const;  // "line N: reason"
};

// Either a script or the errors of every bad line.
struct ScriptParseResult {
  std::optional<InputScript> script;  // set exactly when errors is empty
  std::vector<ScriptError> errors;
  bool ok() const { return script.has_value(); }
};

ScriptParseResult parseInputScript(std::string_view text);

}  // namespace fp
