/*
 * Keeps the instance's path table, its event queue and the report of what the program did. A
 * session state change goes through queueState, which updates the session, the report and the
 * queue together, so the three agree. The other results gather in the report until writeReport
 * turns it into JSON.
 */
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/xr_runtime/runtime_objects.h"

namespace fp::xrtest {

namespace {

const char* stateName(XrSessionState s) {
  switch (s) {
    case XR_SESSION_STATE_IDLE: return "IDLE";
    case XR_SESSION_STATE_READY: return "READY";
    case XR_SESSION_STATE_SYNCHRONIZED: return "SYNCHRONIZED";
    case XR_SESSION_STATE_VISIBLE: return "VISIBLE";
    case XR_SESSION_STATE_FOCUSED: return "FOCUSED";
    case XR_SESSION_STATE_STOPPING: return "STOPPING";
    case XR_SESSION_STATE_LOSS_PENDING: return "LOSS_PENDING";
    case XR_SESSION_STATE_EXITING: return "EXITING";
    default: return "UNKNOWN";
  }
}

}  // namespace

XrPath Instance::path(const std::string& text) {
  // The search starts at 1 because entry 0 stands for XR_NULL_PATH. The first new text gets 1, and
  // asking for it again returns 1. Entries must keep their positions, since handed-out paths are
  // indices.
  for (size_t i = 1; i < paths.size(); ++i)
    if (paths[i] == text) return static_cast<XrPath>(i);
  paths.push_back(text);
  return static_cast<XrPath>(paths.size() - 1);
}

// A number outside the table gives the empty text of entry 0. The reference points into the table,
// so adding a path can invalidate it.
const std::string& Instance::pathText(XrPath p) const {
  return p < paths.size() ? paths[static_cast<size_t>(p)] : paths[0];
}

void Instance::queueState(Session& s, XrSessionState state) {
  s.state = state;
  report.states.push_back(stateName(state));
  XrEventDataBuffer b{XR_TYPE_EVENT_DATA_BUFFER};
  // The state event is written over the start of the generic buffer, and its type replaces the
  // generic one because readers choose the layout by it.
  auto* e = reinterpret_cast<XrEventDataSessionStateChanged*>(&b);
  e->type = XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED;
  e->next = nullptr;
  e->session = reinterpret_cast<XrSession>(&s);
  e->state = state;
  e->time = s.displayTime;
  events.push_back(b);
}

void Instance::misuse(const std::string& what) {
  // Later misuses are dropped, so the report keeps the one that came first.
  if (report.error.empty()) report.error = what;
}

void Instance::writeReport() const {
  const char* file = std::getenv("FP_XR_TEST_REPORT");
  // Without a file name, unset or empty, no report is written.
  if (!file || !*file) return;
  nlohmann::json j;
  j["framesSubmitted"] = report.framesSubmitted;
  j["framesWithTwoViews"] = report.framesWithTwoViews;
  j["framesWithDepth"] = report.framesWithDepth;
  j["leftDepthCovered"] = report.leftDepthCovered;
  j["framesBegun"] = report.framesBegun;
  j["haptics"] = report.haptics;
  j["locatesAtDisplayTime"] = report.locatesAtDisplayTime;
  j["locatesAtOtherTimes"] = report.locatesAtOtherTimes;
  j["hapticHands"] = report.hapticHands;
  j["requirementsChecked"] = report.requirementsChecked;
  j["binding"] = report.binding;
  j["states"] = report.states;
  j["extensions"] = report.extensions;
  j["swapchainFormats"] = report.swapchainFormats;
  j["error"] = report.error;
  // Opening the stream replaces an existing file, so after several calls the last report remains.
  std::ofstream(file) << j.dump(2) << "\n";
}

}  // namespace fp::xrtest
