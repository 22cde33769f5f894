// The test runtime's objects. Every OpenXR handle it hands out is a pointer to one of
// these; the instance owns the rest (sessions, action sets, spaces, swapchains) and frees
// them when it is destroyed. One thread, as the program that drives it.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tests/support/xr_runtime/runtime_script.h"

namespace fp::xrtest {

struct Instance;
struct Session;

struct Action {
  Instance* instance = nullptr;
  std::string name;
  XrActionType type = XR_ACTION_TYPE_BOOLEAN_INPUT;
  // Per hand: the controls bound to it in the emulated profile ("trigger/value").
  std::array<std::vector<std::string>, 2> controls;
  std::array<glm::vec2, 2> value{};
  std::array<glm::vec2, 2> previous{};
};

struct ActionSet {
  Instance* instance = nullptr;
  std::string name;
  std::vector<std::unique_ptr<Action>> actions;
};

struct Space {
  enum class Kind { Local, Stage, View, Hand } kind = Kind::Local;
  Session* session = nullptr;
  int hand = 0;
  glm::vec3 offsetPosition{0, 0, 0};
  glm::quat offsetRotation{1, 0, 0, 0};
};

struct Swapchain {
  Session* session = nullptr;
  int64_t format = 0;
  int width = 0, height = 0;
  std::vector<uint32_t> images;  // GL texture names, made in the program's context
  uint32_t next = 0;             // the image the next acquire hands out
  std::vector<uint32_t> acquired;
  bool waited = false;
  int lastReleased = -1;
};

struct Pose {
  glm::vec3 position{0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};
};

struct Session {
  Instance* instance = nullptr;
  std::string binding;  // "egl" or "xlib"
  XrSessionState state = XR_SESSION_STATE_UNKNOWN;
  bool running = false;
  bool exitRequested = false;
  bool frameWaited = false, frameBegun = false;
  int64_t frameIndex = 0;
  XrTime displayTime = 0;
  size_t nextEvent = 0;  // script position
  Pose head;
  bool headTracked = true;  // false: the head and the views have no valid pose
  std::array<Pose, 2> hands;
  std::map<std::string, glm::vec2> controls[2];
  std::vector<std::unique_ptr<Space>> spaces;
  std::vector<std::unique_ptr<Swapchain>> swapchains;
  std::set<ActionSet*> attached;
  Swapchain* leftEye = nullptr;  // view 0 of the last submitted projection layer
  int leftEyeImage = -1;
  Swapchain* leftDepth = nullptr;  // the depth of view 0, when the layer had depth
  int leftDepthImage = -1;
};

struct Report {
  int framesSubmitted = 0;
  int framesWithTwoViews = 0;
  int framesWithDepth = 0;
  double leftDepthCovered = 0;  // share of the last left-eye depth image nearer than the far plane
  int framesBegun = 0;
  int haptics = 0;
  int locatesAtDisplayTime = 0;  // xrLocateSpace at the predicted display time of the frame
  int locatesAtOtherTimes = 0;
  std::vector<std::string> hapticHands;  // "left" or "right", in order
  bool requirementsChecked = false;
  std::string binding;
  std::vector<std::string> states;
  std::vector<std::string> extensions;
  std::vector<int64_t> swapchainFormats;
  std::string error;  // the first misuse of the API seen
};

struct Instance {
  RuntimeScript script;
  std::vector<std::string> paths{""};  // XrPath n is paths[n]
  std::vector<std::unique_ptr<ActionSet>> actionSets;
  std::map<std::string, std::vector<XrActionSuggestedBinding>> suggested;  // by profile
  std::unique_ptr<Session> session;
  std::vector<XrEventDataBuffer> events;
  bool depthEnabled = false;
  Report report;

  XrPath path(const std::string& text);
  const std::string& pathText(XrPath p) const;
  void queueState(Session& s, XrSessionState state);
  void misuse(const std::string& what);
  void writeReport() const;
};

// The emulated controller profile; its system button is the runtime's own.
inline constexpr const char* kProfile = "/interaction_profiles/valve/index_controller";

// GL work in the program's context: swapchain images, and the left eye as a PNG.
void makeImages(Swapchain& s, int count);
void freeImages(Swapchain& s);
void writeImagePng(const Swapchain& s, int image, const std::string& file);
// The share of a depth image's texels nearer than the far plane (depth below 1).
double depthCovered(const Swapchain& s, int image);

// Pose maths in OpenXR's right-handed frame.
glm::quat fromEuler(const glm::vec3& degrees);
XrPosef toXr(const Pose& p);

}  // namespace fp::xrtest
