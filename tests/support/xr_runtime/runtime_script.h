// RuntimeScript: what the test runtime plays, read from the file named by
// FP_XR_TEST_SCRIPT. It stands in for a person wearing the headset: poses and button
// presses at display times, and a few switches that make the runtime misbehave on
// purpose. Times are seconds of the runtime's display clock, counted from the session's
// first frame. Poses are OpenXR's (metres, right-handed, -z forward; Euler degrees
// applied z, then x, then y).
//
//   # a comment
//   size 320 240                        recommended image size of each eye
//   period 0.02                         display period, seconds
//   refuse graphics                     xrCreateSession answers XR_ERROR_GRAPHICS_DEVICE_INVALID
//   no egl                              XR_MNDX_egl_enable is not offered
//   no depth                            XR_KHR_composition_layer_depth is not offered
//   at 0.5 head 0 1.6 0  0 90 0         the head's pose
//   at 0.7 head lost | found            the headset loses (and finds again) its tracking
//   at 0.5 left pose 0 1.2 -0.3  0 0 0  a hand's grip and aim pose
//   at 0.6 right set trigger/value 1    a control of the Index profile (system/click is
//                                       the runtime's own and never reaches the program)
//   at 2 exit | lose | unfocus | focus  session events
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace fp::xrtest {

struct ScriptPose {
  glm::vec3 position{0, 0, 0};
  glm::vec3 euler{0, 0, 0};  // degrees
};

struct ScriptEvent {
  enum class Kind { Head, HeadTracking, HandPose, Control, Exit, Lose, Unfocus, Focus };
  double time = 0;
  Kind kind = Kind::Head;
  int hand = 0;  // 0 left, 1 right
  ScriptPose pose;
  std::string control;  // "trigger/value"
  glm::vec2 value{0, 0};
};

struct RuntimeScript {
  int width = 320, height = 240;
  double period = 0.02;
  bool refuseGraphics = false;
  bool offerEgl = true;
  bool offerDepth = true;
  std::vector<ScriptEvent> events;  // by time
};

// The parsed script, or nullopt and `error` (with the line number).
std::optional<RuntimeScript> parseRuntimeScript(const std::string& text, std::string* error);

}  // namespace fp::xrtest
