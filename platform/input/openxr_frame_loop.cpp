/*
 * Runs the frames of an OpenXR session: createSwapchains() runs once, then each frame goes
 * begin(), locateViews(), acquire() and release() per eye, and end(). begin() stores the display
 * time and clears the per-frame flags; the later calls set those flags, and end() reads them to
 * decide whether the frame carries a picture, with or without depth. The views stay stored in
 * OpenXR axes for end(), while callers get copies in engine axes. Depth is optional throughout:
 * losing it turns depthLayers_ off and drawing goes on with colour alone.
 */
#include "platform/input/openxr_frame_loop.h"

#include <algorithm>

#include "platform/input/openxr_headers.h"

#include "platform/core/log.h"

namespace fp {

namespace {

// GL internal formats, in the order we take them: sRGB colour first (the runtime shows
// the stored values as sRGB, which is what the renderer writes), then plain RGBA.
constexpr int64_t kSrgb8Alpha8 = 0x8C43, kRgba8 = 0x8058;
constexpr int64_t kDepth24 = 0x81A6, kDepth32F = 0x8CAC, kDepth16 = 0x81A5;

// OpenXR looks along -z and the engine along +z, so a point two metres ahead, (0, 1.5, -2),
// becomes (0, 1.5, 2).
Vec3 toEngine(const XrVector3f& p) { return {p.x, p.y, -p.z}; }
// Mirroring z reverses turns about x and y but keeps those about z, hence the two changed signs.
Quat toEngine(const XrQuaternionf& q) { return Quat(q.w, -q.x, -q.y, q.z); }

}  // namespace

OpenXrFrameLoop::OpenXrFrameLoop(XrInstance instance, XrSystemId system, XrSession session, XrSpace room,
                                 bool depthLayers, Log& log)
    : instance_(instance), system_(system), session_(session), room_(room), depthLayers_(depthLayers), log_(log) {}

OpenXrFrameLoop::~OpenXrFrameLoop() {
  for (auto* list : {&color_, &depth_})
    for (Chain& c : *list)
      if (c.handle != XR_NULL_HANDLE) xrDestroySwapchain(c.handle);
}

// On failure the handle is either null or still stored in the chain, so the destructor can destroy
// it in both cases.
bool OpenXrFrameLoop::makeChain(Chain& c, int64_t format, uint64_t usage, int w, int h) {
  XrSwapchainCreateInfo ci{XR_TYPE_SWAPCHAIN_CREATE_INFO};
  ci.usageFlags = usage;
  ci.format = format;
  ci.sampleCount = 1;
  ci.width = static_cast<uint32_t>(w);
  ci.height = static_cast<uint32_t>(h);
  ci.faceCount = 1;
  ci.arraySize = 1;
  ci.mipCount = 1;
  if (XR_FAILED(xrCreateSwapchain(session_, &ci, &c.handle))) {
    c.handle = XR_NULL_HANDLE;
    return false;
  }
  uint32_t n = 0;
  xrEnumerateSwapchainImages(c.handle, 0, &n, nullptr);
  // The runtime reads the type field of every element before filling it, so the whole array is
  // preset with it.
  std::vector<XrSwapchainImageOpenGLKHR> imgs(n, {XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR});
  if (n == 0 || XR_FAILED(xrEnumerateSwapchainImages(c.handle, n, &n,
                                                     reinterpret_cast<XrSwapchainImageBaseHeader*>(imgs.data()))))
    return false;
  // The order matters: acquire() uses the index the runtime returns to look up the texture name
  // here.
  for (const auto& i : imgs) c.images.push_back(i.image);
  return true;
}

bool OpenXrFrameLoop::createSwapchains() {
  uint32_t n = 0;
  xrEnumerateViewConfigurationViews(instance_, system_, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0, &n, nullptr);
  std::vector<XrViewConfigurationView> cfg(n, {XR_TYPE_VIEW_CONFIGURATION_VIEW});
  if (n != 2 || XR_FAILED(xrEnumerateViewConfigurationViews(instance_, system_,
                                                            XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, n, &n,
                                                            cfg.data()))) {
    log_.warning("OpenXR: the headset has no two views to draw");
    return false;
  }
  xrEnumerateSwapchainFormats(session_, 0, &n, nullptr);
  std::vector<int64_t> formats(n);
  xrEnumerateSwapchainFormats(session_, n, &n, formats.data());
  // The choice follows our order, not the runtime's: if it lists plain RGBA first and sRGB second,
  // sRGB is still taken.
  auto offered = [&](int64_t f) { return std::find(formats.begin(), formats.end(), f) != formats.end(); };
  const int64_t color = offered(kSrgb8Alpha8) ? kSrgb8Alpha8 : offered(kRgba8) ? kRgba8 : 0;
  const int64_t depth = offered(kDepth24) ? kDepth24 : offered(kDepth32F) ? kDepth32F : offered(kDepth16) ? kDepth16 : 0;
  if (color == 0) {
    log_.warning("OpenXR: the headset offers no RGBA colour format");
    return false;
  }
  if (depth == 0) depthLayers_ = false;
  for (size_t eye = 0; eye < 2; ++eye) {
    width_[eye] = static_cast<int>(cfg[eye].recommendedImageRectWidth);
    height_[eye] = static_cast<int>(cfg[eye].recommendedImageRectHeight);
    if (!makeChain(color_[eye], color, XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_TRANSFER_DST_BIT,
                   width_[eye], height_[eye])) {
      log_.warning("OpenXR: the eye images were not made");
      return false;
    }
    // A failure here is not fatal. Clearing the flag also skips the other eye's depth, and
    // acquire() and end() then leave depth out.
    if (depthLayers_ &&
        !makeChain(depth_[eye], depth,
                   XR_SWAPCHAIN_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_TRANSFER_DST_BIT, width_[eye],
                   height_[eye]))
      depthLayers_ = false;
  }
  return true;
}

// Calling this again while a frame is open does nothing and returns true, so the frame is not
// waited for twice.
bool OpenXrFrameLoop::begin() {
  if (open_) return true;
  XrFrameWaitInfo wi{XR_TYPE_FRAME_WAIT_INFO};
  XrFrameState fs{XR_TYPE_FRAME_STATE};
  // This blocks until the runtime wants the next frame, which paces the caller to the headset.
  if (XR_FAILED(xrWaitFrame(session_, &wi, &fs))) return false;
  XrFrameBeginInfo bi{XR_TYPE_FRAME_BEGIN_INFO};
  if (XR_FAILED(xrBeginFrame(session_, &bi))) return false;
  displayTime_ = fs.predictedDisplayTime;
  shouldRender_ = fs.shouldRender == XR_TRUE;
  open_ = true;
  // Results of the previous frame must not count for this one, or end() could submit views or
  // images that were not renewed.
  viewsValid_ = false;
  released_ = {false, false};
  depthWritten_ = {false, false};
  return true;
}

bool OpenXrFrameLoop::locateViews(std::array<XrEyeView, 2>& out) {
  if (!open_) return false;
  XrViewLocateInfo li{XR_TYPE_VIEW_LOCATE_INFO};
  li.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
  li.displayTime = displayTime_;
  li.space = room_;
  XrViewState vs{XR_TYPE_VIEW_STATE};
  uint32_t n = 0;
  views_ = {XrView{XR_TYPE_VIEW}, XrView{XR_TYPE_VIEW}};
  // Orientation alone makes the views usable; the position flag is not required.
  viewsValid_ = XR_SUCCEEDED(xrLocateViews(session_, &li, &vs, 2, &n, views_.data())) && n == 2 &&
                (vs.viewStateFlags & XR_VIEW_STATE_ORIENTATION_VALID_BIT);
  if (!viewsValid_) return false;
  for (size_t i = 0; i < 2; ++i) {
    out[i].pose.position = toEngine(views_[i].pose.position);
    out[i].pose.rotation = toEngine(views_[i].pose.orientation);
    out[i].angleLeft = views_[i].fov.angleLeft;
    out[i].angleRight = views_[i].fov.angleRight;
    out[i].angleUp = views_[i].fov.angleUp;
    out[i].angleDown = views_[i].fov.angleDown;
  }
  return true;
}

XrEyeImage OpenXrFrameLoop::acquire(int eye) {
  XrEyeImage img;
  const auto e = static_cast<size_t>(eye);
  auto take = [](Chain& c) -> uint32_t {
    // An image already held gives 0 instead of a second acquire, so call this once per eye and
    // frame.
    if (c.handle == XR_NULL_HANDLE || c.held) return 0;
    XrSwapchainImageAcquireInfo ai{XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO};
    if (XR_FAILED(xrAcquireSwapchainImage(c.handle, &ai, &c.current))) return 0;
    XrSwapchainImageWaitInfo wi{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
    // The runtime may still be reading the image; drawing has to wait until it lets go.
    wi.timeout = XR_INFINITE_DURATION;
    if (XR_FAILED(xrWaitSwapchainImage(c.handle, &wi))) return 0;
    c.held = true;
    return c.current < c.images.size() ? c.images[c.current] : 0;
  };
  img.color = take(color_[e]);
  img.depth = depthLayers_ ? take(depth_[e]) : 0;
  img.width = width_[e];
  img.height = height_[e];
  return img;
}

void OpenXrFrameLoop::noteDepthWritten(int eye) {
  // The depth counts only while its image is held, so this call belongs between acquire() and
  // release().
  if (eye == 0 || eye == 1) depthWritten_[static_cast<size_t>(eye)] = depth_[static_cast<size_t>(eye)].held;
}

void OpenXrFrameLoop::release(int eye) {
  const auto e = static_cast<size_t>(eye);
  bool ok = color_[e].held;
  for (Chain* c : {&color_[e], &depth_[e]}) {
    if (!c->held) continue;
    XrSwapchainImageReleaseInfo ri{XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO};
    // The release call stands left of && so that it runs even after an earlier failure; a failed
    // colour release must not leave the depth image held.
    ok = XR_SUCCEEDED(xrReleaseSwapchainImage(c->handle, &ri)) && ok;
    c->held = false;
  }
  released_[e] = ok;
}

void OpenXrFrameLoop::end(bool submit, float nearZ, float farZ) {
  if (!open_) return;
  // An eye the caller left unreleased is released now, because a layer may refer only to released
  // images.
  for (int eye = 0; eye < 2; ++eye)
    if (color_[static_cast<size_t>(eye)].held) release(eye);
  std::array<XrCompositionLayerProjectionView, 2> pv{};
  std::array<XrCompositionLayerDepthInfoKHR, 2> di{};
  XrCompositionLayerProjection layer{XR_TYPE_COMPOSITION_LAYER_PROJECTION};
  const XrCompositionLayerBaseHeader* layers[] = {reinterpret_cast<const XrCompositionLayerBaseHeader*>(&layer)};
  XrFrameEndInfo ei{XR_TYPE_FRAME_END_INFO};
  ei.displayTime = displayTime_;
  ei.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
  // One missing eye drops the whole layer; the frame is then ended with no layers, since a begun
  // frame still has to be ended.
  const bool withLayer = submit && viewsValid_ && released_[0] && released_[1];
  const bool withDepth = withLayer && depthLayers_ && depthWritten_[0] && depthWritten_[1];
  if (withLayer) {
    for (size_t i = 0; i < 2; ++i) {
      pv[i] = {XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW};
      // The pose sent back is the one the runtime gave, unconverted, so that it can correct for
      // head movement since then.
      pv[i].pose = views_[i].pose;
      pv[i].fov = views_[i].fov;
      pv[i].subImage.swapchain = color_[i].handle;
      pv[i].subImage.imageRect = {{0, 0}, {width_[i], height_[i]}};
      if (withDepth) {
        di[i] = {XR_TYPE_COMPOSITION_LAYER_DEPTH_INFO_KHR};
        di[i].subImage.swapchain = depth_[i].handle;
        di[i].subImage.imageRect = pv[i].subImage.imageRect;
        di[i].minDepth = 0;
        di[i].maxDepth = 1;
        di[i].nearZ = nearZ;
        di[i].farZ = farZ;
        // The depth info hangs on the view's next pointer, so both arrays must live until
        // xrEndFrame returns.
        pv[i].next = &di[i];
      }
    }
    layer.space = room_;
    layer.viewCount = 2;
    layer.views = pv.data();
    ei.layerCount = 1;
    ei.layers = layers;
  }
  open_ = false;
  // The counters rise only for frames the runtime accepted with a layer; empty frames are not
  // counted.
  if (XR_SUCCEEDED(xrEndFrame(session_, &ei)) && withLayer) {
    ++submitted_;
    if (withDepth) ++withDepth_;
  }
}

}  // namespace fp
