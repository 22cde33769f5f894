// HeadsetOutput: what a headset shows. In the render phase the main camera (the XR rig's,
// in headset mode) is drawn once per eye, from the eye poses and fields of view located
// at the frame's predicted display time, into the eye images of the OpenXR session; the
// left eye is shown in the window as a mirror, and the frame is ended with both views.
// A frame in which nothing could be drawn is ended with no layers, so the runtime never
// waits on us. Without a graphics session the cameras draw as usual.
//
// Added to the world after the render service (its own render phase ends a frame that
// no camera took). Holds eye render targets; main thread only.
#pragma once

#include <array>

#include "platform/core/world.h"
#include "platform/input/openxr_frame_loop.h"
#include "platform/input/openxr_input.h"
#include "platform/render/render_service.h"

namespace fp {

class Camera;
class OpenXrInput;

// The renderer's GL context as the OpenXR session takes it (none for a renderer without
// GL, such as the null one).
OpenXrOptions openXrOptionsFor(Renderer& renderer);

// The view of `camera` from `eye` (a pose in the space of the camera's parent, as the
// tracked pose driver moves the camera), drawn into `target`.
RenderService::EyeView eyeViewOf(const Camera& camera, const XrEyeView& eye, TextureRef target);

class HeadsetOutput : public Service {
 public:
  HeadsetOutput(RenderService& render, OpenXrInput& xr);
  ~HeadsetOutput() override;

  // Draws both eyes of `camera` into eye targets (and, with a session, into its images).
  void drawEyes(Camera& camera, const std::array<XrEyeView, 2>& views, int width, int height);
  const std::array<TextureRef, 2>& eyeTargets() const { return targets_; }

  void onRender(World& world) override;
  void dumpState(nlohmann::json& out) const override;

 private:
  bool drawCamera(Camera& camera);
  TextureRef target(int eye, int width, int height);

  RenderService& render_;
  OpenXrInput& xr_;
  std::array<TextureRef, 2> targets_;
  long submitted_ = 0;
  long withDepth_ = 0;
  int views_ = 0;
};

}  // namespace fp
