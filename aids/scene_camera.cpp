/*
 * Drives a camera that renders into a texture, and keeps its angle or size, eye position, near
 * plane, slider and helper nodes in agreement. Init applies the projection through
 * SetIsOrthographic, then makes the preview target and hands it to the camera and the screen
 * image. Changes of angle or size run through UpdateAngle, whether they come from the slider or
 * from code, and what it does with the number depends on isOrthographic, so that flag must be set
 * first. SavePicture renders a separate image, writes it to disk and ends with Init.
 */
#include "aids/scene_camera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "aids/screen_capture_file.h"
#include "frame/launch_options.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace fp {

namespace {
constexpr float kDegToRad = 0.017453292f;
// Larger targets than this fail on many graphics cards; a typo in a size must not.
constexpr int kMaxPictureSide = 8192;
// Both ends are open: at 0 degrees the eye would stand infinitely far back, at 180 on the plane.
constexpr float kNarrowest = 0.01f, kWidest = 179.99f;
// Keeps the lower limit of the half height above zero, even when the settings say 0 or less.
constexpr float kSmallestSize = 0.001f;
constexpr float kNearest = 0.01f;

// 0.1, 10, 2.5: as few digits as the number needs.
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  // Zeros go first, then a bare point: 0.100 becomes 0.1, and 10.000 becomes 10, because the
  // stripping stops at the point. A tiny negative such as -0.0001 ends as -0 and is returned as 0.
  std::string s(buf);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// An empty reference is skipped, so a panel may leave out any of these nodes.
void show(const Ref<Node>& n, bool on) {
  if (Node* node = n.get()) node->setActive(on);
}
}  // namespace

void SceneCamera::onStart() {
  log().info("field of view=" + number(fieldOfView));
  Init();
}

// Camera and image are cleared only if they still hold this component's own target; a texture that
// someone else has set since then stays.
void SceneCamera::onDestroy() {
  if (Camera* cam = camera.get(); cam && cam->targetTexture() == renderTexture_) cam->setTargetTexture(nullptr);
  if (UiRawImage* img = RenderImage.get(); img && img->texture() == renderTexture_) img->setTexture(nullptr);
  renderTexture_.reset();
}

// Corrects w and h in place, so the callers' settings themselves change although the method is
// const. Both sides are replaced together: 4096 x 0 becomes 2048 x 1024, not 4096 x 1024.
bool SceneCamera::pictureSize(int& w, int& h, int defaultW, int defaultH, const char* what) const {
  if (w >= 1 && h >= 1 && w <= kMaxPictureSide && h <= kMaxPictureSide) return true;
  log().warning("SceneCamera: " + std::string(what) + " " + std::to_string(w) + " x " + std::to_string(h) +
                " is not 1 to " + std::to_string(kMaxPictureSide) + " pixels a side; using " +
                std::to_string(defaultW) + " x " + std::to_string(defaultH));
  w = defaultW;
  h = defaultH;
  return false;
}

// Can run repeatedly: at start, from the panel and at the end of SavePicture. Each run replaces
// renderTexture_, so code that keeps the earlier texture no longer holds the one the camera draws
// into.
void SceneCamera::Init() {
  SetIsOrthographic(isOrthographic);
  pictureSize(sizeX, sizeY, 2048, 1024, "preview size");
  World* w = world();
  // Without a world or render service the target is made through Texture instead, so camera and
  // image still get one.
  auto* rs = w ? w->service<RenderService>() : nullptr;
  const std::string name = "scene camera " + (node() ? node()->path() : std::string("?"));
  // A fresh target each time; the one before goes when nothing shows it any more.
  renderTexture_ = rs ? rs->createRenderTarget(sizeX, sizeY, name) : Texture::makeRenderTarget(sizeX, sizeY, name);
  Camera* cam = camera.get();
  if (cam) cam->setTargetTexture(renderTexture_);
  else log().warning("SceneCamera on '" + (node() ? node()->path() : std::string("?")) + "': no camera; the screen stays dark");
  // The value of the projection in use: the angle would be taken for a size in parallel
  // projection (60 where the slider ends at 10), and a saved picture would change the view.
  UpdateAngle(isOrthographic ? orthographicSize : fieldOfView);
  if (UiRawImage* img = RenderImage.get()) img->setTexture(renderTexture_);
}

// The two limits may be given in either order, and are themselves pulled inside the open range:
// 180 and 0 become 0.01 to 179.99. With the default limits 200 gives 179. NaN or infinity gives
// 60, or the limit nearest to 60.
float SceneCamera::heldAngle(float v) const {
  const float lo = std::clamp(std::min(MinValuePerspective, MaxValuePerspective), kNarrowest, kWidest);
  const float hi = std::clamp(std::max(MinValuePerspective, MaxValuePerspective), kNarrowest, kWidest);
  if (std::isfinite(v) && v >= lo && v <= hi) return v;
  const float held = std::isfinite(v) ? std::clamp(v, lo, hi) : std::clamp(60.0f, lo, hi);
  log().warning("SceneCamera: angle of view " + number(v) + " is not " + number(lo) + " to " + number(hi) +
                " degrees; using " + number(held));
  return held;
}

float SceneCamera::heldSize(float v) const {
  const float lo = std::max(std::min(MinValueOrthographic, MaxValueOrthographic), kSmallestSize);
  // At least lo, since std::clamp needs its bounds in order: limits of -5 and -2 give 0.001 for
  // both.
  const float hi = std::max(std::max(MinValueOrthographic, MaxValueOrthographic), lo);
  if (std::isfinite(v) && v >= lo && v <= hi) return v;
  const float held = std::isfinite(v) ? std::clamp(v, lo, hi) : std::clamp(1.0f, lo, hi);
  log().warning("SceneCamera: size " + number(v) + " is not " + number(lo) + " to " + number(hi) + "; using " +
                number(held));
  return held;
}

// Stores the held value in the field of the current projection and passes it to the camera. The
// slider is not moved from here, so a value corrected here does not travel back to it.
void SceneCamera::UpdateAngle(float value) {
  // Counted before anything else; setSliderValue compares this number to learn whether the
  // slider's listeners came through here.
  ++angleUpdates_;
  Camera* cam = camera.get();
  if (isOrthographic) {
    const float v = heldSize(value);
    orthographicSize = v;
    if (cam) cam->orthographicSize = v;
    if (Node* n = orthoCamVisual.get()) n->setLocalScale({v, 3, v});
    // Parallel projection has no opening angle, so the lines go back to 0.
    SetLineAngle(0);
  } else {
    const float v = heldAngle(value);
    fieldOfView = v;
    if (cam) cam->fieldOfView = v;
    // Half the view height at distance 1. For 60 degrees t is about 0.577, and with canvasSize 60
    // the eye stands 30 / 0.577, about 52 units, back; for 90 degrees t is 1 and the distance 30.
    // heldAngle keeps v off 0 and 180, so t is positive.
    const float t = std::tan(v / 2 * kDegToRad);
    eyeDistance_ = static_cast<float>(canvasSize) / 2 / t;
    if (Node* n = sichtVisuals.get()) {
      n->setLocalPosition({0, 0, -eyeDistance_});
      // 0.5 / t is the eye distance for a plane one unit high, about 0.866 at 60 degrees. It is
      // eyeDistance_ divided by canvasSize, so canvasSize itself does not enter the scale.
      n->setLocalScale({1, 0.5f / t, 1});
    }
    if (cam && cam->node()) cam->node()->setLocalPosition({0, 0, -eyeDistance_});
    SetLineAngle(v);
  }
  // Must follow the move of the eye, because the distance is measured from the camera node's
  // current position.
  updateNearPlane();
}

// With clipAtPicturePlane off, the near and far planes keep whatever values they have.
void SceneCamera::updateNearPlane() {
  Camera* cam = camera.get();
  if (!clipAtPicturePlane || !cam || !cam->node()) return;
  Node* eye = cam->node();
  // The picture plane is the eye's parent's z = 0; the eye stands on its axis.
  const float d = eye->parent() ? glm::length(eye->position() - eye->parent()->position()) : eyeDistance_;
  // At 179.99 degrees and canvasSize 60 the eye is only about 0.003 from the plane; the near plane
  // then stays at 0.01.
  cam->nearClipPlane = std::max(d, kNearest);
  // Far must lie beyond near: with near at 52 and far at 50, far becomes 1052. It is not pulled in
  // again when the eye comes closer.
  if (cam->farClipPlane <= cam->nearClipPlane) cam->farClipPlane = cam->nearClipPlane + 1000;
}

// An angle of 60 turns each line by 30 about x. The turns about y and z are overwritten with 0.
void SceneCamera::SetLineAngle(float angle) {
  for (const auto& ref : lineObjects)
    if (Node* n = ref.get()) n->setLocalEulerAngles({angle / 2, 0, 0});
}

void SceneCamera::ToggleIsOrthographic() { SetIsOrthographic(!isOrthographic); }

void SceneCamera::setRangeTexts(const std::string& lo, const std::string& hi) {
  if (UiText* t = lowerTextObject.get()) t->SetText(lo);
  if (UiText* t = upperTextObject.get()) t->SetText(hi);
}

void SceneCamera::setSliderValue(float v) {
  // If the count has not moved after SetValue, no listener reached UpdateAngle, and it is called
  // directly.
  const int before = angleUpdates_;
  if (Slider* s = slider.get()) s->SetValue(v);
  // A slider already at the value does not notify, and a panel may have none.
  if (angleUpdates_ == before) UpdateAngle(v);
}

// The flag is set before the slider is touched, because listeners run UpdateAngle, which reads it
// to choose between angle and size. Each projection keeps its own last value, so switching there
// and back restores the earlier view.
void SceneCamera::SetIsOrthographic(bool orthographic) {
  isOrthographic = orthographic;
  if (Camera* cam = camera.get()) cam->orthographic = orthographic;
  show(orthoCamVisual, orthographic);
  show(centralPerspectiveVisual, !orthographic);
  for (const auto& n : shownInParallel) show(n, orthographic);
  for (const auto& n : shownInCentral) show(n, !orthographic);
  if (orthographic) {
    // Range before value, so that the size is set on the scale it belongs to.
    if (Slider* s = slider.get()) s->SetRange(MinValueOrthographic, MaxValueOrthographic);
    setRangeTexts(number(MinValueOrthographic), number(MaxValueOrthographic));
    setSliderValue(orthographicSize);
    SetLineAngle(0);
  } else {
    if (Slider* s = slider.get()) s->SetRange(MinValuePerspective, MaxValuePerspective);
    setRangeTexts(number(MinValuePerspective) + "°", number(MaxValuePerspective) + "°");
    log().info("field of view=" + number(fieldOfView));
    setSliderValue(fieldOfView);
    // Reads the field again, since UpdateAngle may have held it to the limits.
    SetLineAngle(fieldOfView);
  }
}

std::filesystem::path SceneCamera::SavePicture() {
  World* w = world();
  auto* rs = w ? w->service<RenderService>() : nullptr;
  Camera* cam = camera.get();
  // rs can only be set when w is, so w needs no check of its own further down.
  if (!rs || !cam) {
    log().warning(std::string("SceneCamera: no ") + (rs ? "camera" : "renderer") + " to take the picture; nothing saved");
    return {};
  }
  // Must come before the render: the result is compared below with the corrected size.
  pictureSize(ScreenResolutionX, ScreenResolutionY, 2048, 1024, "picture size");
  Image picture = rs->renderToImage(*cam, ScreenResolutionX, ScreenResolutionY, "scene camera picture");
  std::filesystem::path written;
  if (picture.width != ScreenResolutionX || picture.height != ScreenResolutionY) {
    log().warning("SceneCamera: the camera gave no picture; nothing saved");
  } else {
    auto* launch = w->service<LaunchOptions>();
    // Without launch options the folder is empty, and saveScreenCapture then refuses with an error
    // instead of writing to the working directory.
    const auto folder = launch ? launch->dataDir : std::filesystem::path();
    const std::time_t now = std::chrono::system_clock::to_time_t(now_ ? now_() : std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    std::string error;
    if (auto path = saveScreenCapture(picture, folder, local, &error)) {
      // Only a written file enters the list and the count of its projection, which picturesSavedIn
      // reports.
      written = *path;
      saved_.push_back(written);
      (isOrthographic ? savedParallel_ : savedCentral_) += 1;
      log().info("SceneCamera: picture saved as " + written.string());
    } else {
      log().warning("SceneCamera: picture not saved (" + error + ")");
    }
  }
  // Runs after a failed picture too; only the early return for a missing renderer or camera skips
  // it.
  Init();  // a fresh preview
  return written;
}

void SceneCamera::dumpState(nlohmann::json& out) const {
  out["isOrthographic"] = isOrthographic;
  out["fieldOfView"] = fieldOfView;
  out["orthographicSize"] = orthographicSize;
  out["eyeDistance"] = eyeDistance_;
  nlohmann::json pictures = nlohmann::json::array();
  // File names only, so the dump does not depend on where the data folder lies.
  for (const auto& p : saved_) pictures.push_back(p.filename().string());
  out["savedPictures"] = pictures;
  out["savedCentral"] = savedCentral_;
  out["savedParallel"] = savedParallel_;
  // Written as [width, height]; the key is absent while there is no target.
  if (renderTexture_) out["preview"] = {renderTexture_->width(), renderTexture_->height()};
}

void registerSceneCamera(Registry& r) {
  // SavePicture is bound through a lambda that drops the returned path.
  r.add<SceneCamera>("SceneCamera")
      .setting("camera", &SceneCamera::camera)
      .setting("isOrthographic", &SceneCamera::isOrthographic)
      .setting("fieldOfView", &SceneCamera::fieldOfView)
      .setting("orthographicSize", &SceneCamera::orthographicSize)
      .setting("MinValuePerspective", &SceneCamera::MinValuePerspective)
      .setting("MaxValuePerspective", &SceneCamera::MaxValuePerspective)
      .setting("MinValueOrthographic", &SceneCamera::MinValueOrthographic)
      .setting("MaxValueOrthographic", &SceneCamera::MaxValueOrthographic)
      .setting("RenderImage", &SceneCamera::RenderImage)
      .setting("sizeX", &SceneCamera::sizeX)
      .setting("sizeY", &SceneCamera::sizeY)
      .setting("canvasSize", &SceneCamera::canvasSize)
      .setting("sichtVisuals", &SceneCamera::sichtVisuals)
      .setting("orthoCamVisual", &SceneCamera::orthoCamVisual)
      .setting("centralPerspectiveVisual", &SceneCamera::centralPerspectiveVisual)
      .setting("slider", &SceneCamera::slider)
      .setting("lowerTextObject", &SceneCamera::lowerTextObject)
      .setting("upperTextObject", &SceneCamera::upperTextObject)
      .setting("lineObjects", &SceneCamera::lineObjects)
      .setting("ScreenResolutionX", &SceneCamera::ScreenResolutionX)
      .setting("ScreenResolutionY", &SceneCamera::ScreenResolutionY)
      .setting("shownInParallel", &SceneCamera::shownInParallel)
      .setting("shownInCentral", &SceneCamera::shownInCentral)
      .setting("clipAtPicturePlane", &SceneCamera::clipAtPicturePlane)
      .op("Init", &SceneCamera::Init)
      .op("UpdateAngle", &SceneCamera::UpdateAngle)
      .op("SetLineAngle", &SceneCamera::SetLineAngle)
      .op("ToggleIsOrthographic", &SceneCamera::ToggleIsOrthographic)
      .op("SetIsOrthographic", &SceneCamera::SetIsOrthographic)
      .opFn("SavePicture", [](SceneCamera& c) { c.SavePicture(); });
}

}  // namespace fp
