/*
 * Draws the main camera once per eye into the images of an OpenXR session and ends the session's
 * frame. The constructor hooks drawCamera into the render service; it returns true when it has
 * dealt with the camera and false when it leaves the camera alone. An open frame has to be ended
 * once: drawCamera does so on both paths that return true, and onRender ends a frame still open
 * after that. This is why the object must render after the render service.
 */
#include "platform/xr/headset_output.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/input/openxr_input.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"

namespace fp {

OpenXrOptions openXrOptionsFor(Renderer& renderer) {
  OpenXrOptions o;
  auto* gl = dynamic_cast<GlRenderer*>(&renderer);
  if (!gl) return o;
  const GlNativeHandles h = gl->context().nativeHandles();
  OpenXrGlContext& c = o.gl;
  c.kind = h.kind == GlNativeHandles::Kind::Egl   ? OpenXrGlContext::Kind::Egl
           : h.kind == GlNativeHandles::Kind::Glx ? OpenXrGlContext::Kind::Xlib
                                                  : OpenXrGlContext::Kind::None;
  c.major = h.major;
  c.minor = h.minor;
  c.eglDisplay = h.eglDisplay;
  c.eglConfig = h.eglConfig;
  c.eglContext = h.eglContext;
  c.eglGetProcAddress = h.getProcAddress;
  c.xDisplay = h.xDisplay;
  c.visualId = h.visualId;
  c.glxFbConfig = h.glxFbConfig;
  c.glxDrawable = h.glxDrawable;
  c.glxContext = h.glxContext;
  return o;
}

RenderService::EyeView eyeViewOf(const Camera& camera, const XrEyeView& eye, TextureRef target) {
  const Node* n = camera.node();
  // The eye pose takes the place of the camera's own local transform. Starting from the camera's
  // world matrix instead would apply head tracking twice.
  const Mat4 parent = n && n->parent() ? n->parent()->worldMatrix() : Mat4(1.0f);
  const Mat4 world = parent * glm::translate(Mat4(1.0f), eye.pose.position) * glm::mat4_cast(eye.pose.rotation);
  // Keeps near above zero and far at least 0.001 beyond it, since the projection divides by far -
  // near.
  const float near = std::max(camera.nearClipPlane, 1e-4f);
  const float far = std::max(camera.farClipPlane, near + 1e-3f);
  RenderService::EyeView v;
  v.target = std::move(target);
  v.view = glm::inverse(world);
  // The angles are signed and each edge has its own, as an eye's view need not be symmetric. A
  // left angle of -45 degrees with near at 0.1 puts the left edge at -0.1. The projection is
  // left-handed, which matches the +z forward taken below.
  v.projection = glm::frustumLH_NO(std::tan(eye.angleLeft) * near, std::tan(eye.angleRight) * near,
                                   std::tan(eye.angleDown) * near, std::tan(eye.angleUp) * near, near, far);
  v.eye = Vec3(world[3]);
  v.forward = glm::normalize(Vec3(world * Vec4(0, 0, 1, 0)));
  return v;
}

HeadsetOutput::HeadsetOutput(RenderService& render, OpenXrInput& xr) : render_(render), xr_(xr) {
  render_.setCameraHook([this](Camera& c) { return drawCamera(c); });
}

// The world removes services in the order they were added, so the render service (and
// the hook it holds) is gone before this one: nothing to undo here.
HeadsetOutput::~HeadsetOutput() = default;

TextureRef HeadsetOutput::target(int eye, int width, int height) {
  TextureRef& t = targets_[static_cast<size_t>(eye)];
  // Made on first use and again when the size changes; otherwise the same texture serves frame
  // after frame.
  if (!t || t->width() != width || t->height() != height)
    t = render_.createRenderTarget(width, height, eye == 0 ? "xr left eye" : "xr right eye");
  return t;
}

void HeadsetOutput::drawEyes(Camera& camera, const std::array<XrEyeView, 2>& views, int width, int height) {
  for (int eye = 0; eye < 2; ++eye)
    render_.renderCameraView(camera, eyeViewOf(camera, views[static_cast<size_t>(eye)], target(eye, width, height)));
}

bool HeadsetOutput::drawCamera(Camera& camera) {
  OpenXrFrameLoop* loop = xr_.frameLoop();
  // False for cameras other than the main one, and for the main one too when no frame is open.
  if (!loop || !loop->frameOpen() || &camera != render_.mainCamera()) return false;
  std::array<XrEyeView, 2> views;
  // Nothing to show or no eye poses: the frame is still ended, without views, and the camera
  // counts as dealt with.
  if (!loop->shouldRender() || !loop->locateViews(views)) {
    loop->end(false, camera.nearClipPlane, camera.farClipPlane);
    return true;
  }
  for (int eye = 0; eye < 2; ++eye) {
    // OpenXR allows writing to a swapchain image only between acquire and release, so both copies
    // must happen before this eye's release.
    XrEyeImage img = loop->acquire(eye);
    TextureRef t = target(eye, img.width, img.height);
    render_.renderCameraView(camera, eyeViewOf(camera, views[static_cast<size_t>(eye)], t));
    render_.renderer().copyToNativeTexture(t, img.color, img.width, img.height);
    // A depth handle of 0 skips the copy. Depth is noted only after the copy succeeded, so the
    // loop isn't told of depth that was never written.
    if (img.depth != 0 && render_.renderer().copyDepthToNativeTexture(t, img.depth, img.width, img.height))
      loop->noteDepthWritten(eye);
    loop->release(eye);
  }
  render_.renderer().showOnScreen(targets_[0]);
  loop->end(true, camera.nearClipPlane, camera.farClipPlane);
  // Copied out of the loop so that dumpState can report the last counts without needing a frame
  // loop.
  submitted_ = loop->framesSubmitted();
  withDepth_ = loop->framesWithDepth();
  views_ = 2;
  xr_.noteFrameSubmitted();
  return true;
}

void HeadsetOutput::onRender(World&) {
  if (OpenXrFrameLoop* loop = xr_.frameLoop(); loop && loop->frameOpen()) loop->end(false, 0.1f, 1000);
}

void HeadsetOutput::dumpState(nlohmann::json& out) const {
  out["headset"] = {{"framesSubmitted", submitted_},
                    {"views", views_},
                    {"framesWithDepth", withDepth_},
                    {"focused", xr_.focused()},
                    {"msToFirstFrame", xr_.msToFirstFrame()}};
}

}  // namespace fp
