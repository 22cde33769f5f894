/*
 * Camera settings are turned into a pixel rectangle, matrices and point mappings, computed afresh
 * on each call, so a changed setting needs no refresh. Each mapping starts from pixelRect, which
 * depends on the output size: the target texture first, then the render service, then a fixed
 * fallback. The forward mappings go through the view-projection matrix, and the inverse ones
 * rebuild a camera-space point and rotate it into the world. Both directions must therefore agree
 * on field of view, aspect and origin. Registration, rendering and pixel reads are passed on to
 * the render service.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/render/render_service.h"

namespace fp {

namespace {
constexpr int kFallbackWidth = 1280;
constexpr int kFallbackHeight = 720;

// Null for a component outside a world or in a world without a render service; callers treat both
// as nothing to do or use a fallback.
RenderService* serviceOf(const Component& c) {
  World* w = c.world();
  return w ? w->service<RenderService>() : nullptr;
}
}  // namespace

void Camera::onEnable() {
  if (auto* s = serviceOf(*this)) s->addCamera(*this);
}

void Camera::onDisable() {
  if (auto* s = serviceOf(*this)) s->removeCamera(*this);
}

int Camera::outputWidth() const {
  if (target_) return target_->width();
  if (auto* s = serviceOf(*this)) return s->width();
  return kFallbackWidth;
}

int Camera::outputHeight() const {
  if (target_) return target_->height();
  if (auto* s = serviceOf(*this)) return s->height();
  return kFallbackHeight;
}

// Edges are rounded rather than sizes, so neighbouring views meet without a gap or overlap. On an
// output 1281 wide, the left half spans 0 to 641 and the right half starts at 641 with width 640.
// A rect partly outside the output is cut to the visible part.
PixelRect Camera::pixelRect() const {
  const float w = static_cast<float>(outputWidth()), h = static_cast<float>(outputHeight());
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  const float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f);
  PixelRect r;
  r.x = static_cast<int>(std::lround(x0 * w));
  r.y = static_cast<int>(std::lround(y0 * h));
  r.w = std::max(static_cast<int>(std::lround(x1 * w)) - r.x, 0);
  r.h = std::max(static_cast<int>(std::lround(y1 * h)) - r.y, 0);
  return r;
}

// An empty rectangle gives 1, which keeps the projection free of a division by zero.
float Camera::aspect() const {
  const PixelRect r = pixelRect();
  return r.w > 0 && r.h > 0 ? static_cast<float>(r.w) / static_cast<float>(r.h) : 1.0f;
}

Vec3 Camera::position() const { return node() ? node()->position() : Vec3(0); }
Vec3 Camera::forward() const { return node() ? node()->forward() : kForward; }

// The camera-to-world transform is built from position and rotation alone, then inverted; a scaled
// node would otherwise stretch the view.
Mat4 Camera::viewMatrix() const {
  const Quat rot = node() ? node()->rotation() : Quat(1, 0, 0, 0);
  const Mat4 camToWorld = glm::translate(Mat4(1.0f), position()) * glm::mat4_cast(rot);
  return glm::inverse(camToWorld);
}

Mat4 Camera::projectionMatrix() const {
  // Near stays above zero and far beyond near, because the projection divides by their difference
  // and, in perspective, depends on a positive near plane.
  const float n = std::max(nearClipPlane, 1e-4f);
  const float f = std::max(farClipPlane, n + 1e-3f);
  const float a = aspect();
  if (orthographic) {
    const float s = std::max(orthographicSize, 1e-4f);
    return glm::orthoLH_NO(-s * a, s * a, -s, s, n, f);
  }
  const float fov = std::clamp(fieldOfView, 0.01f, 179.9f);
  return glm::perspectiveLH_NO(glm::radians(fov), a, n, f);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
  const Vec4 clip = viewProjectionMatrix() * Vec4(world, 1);
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  const Vec3 ndc = Vec3(clip) / w;
  // z is the distance along forward, not the clip depth, so the result can be handed back to
  // screenToWorldPoint. It is negative for points behind the camera.
  const float z = glm::dot(world - position(), forward());
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, z};
}

namespace {
// The camera's pixel rectangle counted from the bottom of the output, as input and UI count.
Vec2 bottomLeftOrigin(const Camera& c) {
  const PixelRect r = c.pixelRect();
  // pixelRect counts y from the top, so it is flipped here: a view over the top half of a
  // 720-pixel output has y 0 and height 360, giving a bottom origin of 360.
  return {static_cast<float>(r.x), static_cast<float>(c.outputHeight() - r.y - r.h)};
}
}  // namespace

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  const Vec3 v = worldToViewportPoint(world);
  const PixelRect r = pixelRect();
  const Vec2 o = bottomLeftOrigin(*this);
  return {o.x + v.x * static_cast<float>(r.w), o.y + v.y * static_cast<float>(r.h), v.z};
}

namespace {
// Camera-space direction (perspective) or offset (orthographic) through a viewport point.
Vec3 cameraSpacePoint(const Camera& c, const Vec2& viewport, float z) {
  const float nx = viewport.x * 2 - 1;
  const float ny = viewport.y * 2 - 1;
  if (c.orthographic) return {nx * c.orthographicSize * c.aspect(), ny * c.orthographicSize, z};
  // The field of view gets the same clamp as in projectionMatrix, so that screen points map back
  // to where they were projected from.
  const float t = std::tan(glm::radians(std::clamp(c.fieldOfView, 0.01f, 179.9f)) * 0.5f);
  // Scaling the whole vector by z puts the point at that forward distance: at 60 degrees, viewport
  // (0.5, 1) and z 10 give about (0, 5.77, 10).
  return Vec3(nx * t * c.aspect(), ny * t, 1) * z;
}

Vec2 toViewport(const Camera& c, const Vec2& screen) {
  const PixelRect r = c.pixelRect();
  // An empty rectangle divides by 1 instead of 0. Points outside the view are not clamped and come
  // out below 0 or above 1.
  const float w = r.w > 0 ? static_cast<float>(r.w) : 1, h = r.h > 0 ? static_cast<float>(r.h) : 1;
  const Vec2 o = bottomLeftOrigin(c);
  return {(screen.x - o.x) / w, (screen.y - o.y) / h};
}
}  // namespace

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
  const Quat rot = node() ? node()->rotation() : Quat(1, 0, 0, 0);
  return position() + rot * cameraSpacePoint(*this, toViewport(*this, Vec2(screen)), screen.z);
}

Ray Camera::viewportPointToRay(const Vec2& viewport) const {
  const Quat rot = node() ? node()->rotation() : Quat(1, 0, 0, 0);
  const float n = std::max(nearClipPlane, 1e-4f);
  Ray ray;
  ray.origin = position() + rot * cameraSpacePoint(*this, viewport, n);
  // Orthographic rays are parallel and differ in origin alone; perspective rays fan out from the
  // camera position, and their direction is normalised to unit length.
  ray.direction = orthographic ? forward() : glm::normalize(rot * cameraSpacePoint(*this, viewport, 1));
  return ray;
}

Ray Camera::screenPointToRay(const Vec2& screen) const { return viewportPointToRay(toViewport(*this, screen)); }

void Camera::render() {
  if (auto* s = serviceOf(*this)) s->renderCamera(*this);
}

// Without a render service the result is an empty Image, so callers must be ready for one.
Image Camera::readPixels() {
  auto* s = serviceOf(*this);
  if (!s) return {};
  return target_ ? s->readTexture(target_) : s->readPixels();
}

}  // namespace fp
