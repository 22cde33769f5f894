// OpenXrFrameLoop: the frames of a graphics session. Each frame: wait (the runtime's
// predicted display time), begin, locate the two views, hand out one swapchain image per
// eye (sRGB colour, and depth when the runtime takes depth layers), release them, and end
// the frame with a projection layer (or none when nothing was drawn).
//
// Made by OpenXrInput once its session exists; owns the swapchains and destroys them
// before the session goes. The images are GL textures in the renderer's context, which
// must be current whenever images are acquired, released or destroyed. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <openxr/openxr.h>

#include "platform/input/devices.h"

namespace fp {

class Log;

// One eye: its pose in the room (engine axes) and its field of view (radians, left and
// down negative).
struct XrEyeView {
  Pose pose;
  float angleLeft = -0.8f, angleRight = 0.8f, angleUp = 0.7f, angleDown = -0.7f;
};

// The images an eye draws into this frame: GL texture names (0: none) and their size.
struct XrEyeImage {
  uint32_t color = 0;
  uint32_t depth = 0;
  int width = 0, height = 0;
};

class OpenXrFrameLoop {
 public:
  OpenXrFrameLoop(XrInstance instance, XrSystemId system, XrSession session, XrSpace room, bool depthLayers,
                  Log& log);
  ~OpenXrFrameLoop();
  OpenXrFrameLoop(const OpenXrFrameLoop&) = delete;
  OpenXrFrameLoop& operator=(const OpenXrFrameLoop&) = delete;

  // Makes the swapchains; false (logged) when the runtime offers no colour format we use.
  bool createSwapchains();

  // xrWaitFrame then xrBeginFrame; false when the frame could not be begun.
  bool begin();
  bool frameOpen() const { return open_; }
  XrTime displayTime() const { return displayTime_; }
  bool shouldRender() const { return shouldRender_; }
  // The views at this frame's display time; false when the runtime has none.
  bool locateViews(std::array<XrEyeView, 2>& out);
  // The images of `eye` for this frame (acquired and waited for); release each.
  XrEyeImage acquire(int eye);
  // The depth image of `eye` holds this frame's depth (a layer carries depth only when
  // both eyes' do).
  void noteDepthWritten(int eye);
  bool depthLayers() const { return depthLayers_; }
  long framesWithDepth() const { return withDepth_; }
  void release(int eye);
  // Ends the frame: with the projection layer when `submit` and both eyes were released,
  // else with no layers.
  void end(bool submit, float nearZ, float farZ);

  long framesSubmitted() const { return submitted_; }

 private:
  struct Chain {
    XrSwapchain handle = XR_NULL_HANDLE;
    std::vector<uint32_t> images;
    uint32_t current = 0;
    bool held = false;
  };
  bool makeChain(Chain& c, int64_t format, uint64_t usage, int w, int h);

  XrInstance instance_;
  XrSystemId system_;
  XrSession session_;
  XrSpace room_;
  bool depthLayers_;
  Log& log_;
  std::array<Chain, 2> color_{}, depth_{};
  std::array<int, 2> width_{}, height_{};
  std::array<XrView, 2> views_{};
  std::array<bool, 2> released_{};
  std::array<bool, 2> depthWritten_{};
  long withDepth_ = 0;
  bool viewsValid_ = false;
  bool open_ = false;
  bool shouldRender_ = false;
  XrTime displayTime_ = 0;
  long submitted_ = 0;
};

}  // namespace fp
