/*
 * Converts between screen pixels and world space for a camera value, and meets rays with a node's
 * plane. screenPointToRay() and worldToScreenPoint() undo each other: both take the viewport
 * rectangle from viewportPixels(), map it to -1..1 on each axis and use the viewport's aspect, not
 * the screen's. A ray from the first can go on to intersectLocalPlane() to get a point in a node's
 * own coordinates.
 */
#include "platform/ui/camera_view.h"

#include <cmath>

#include "platform/core/node.h"
#include "platform/render/camera.h"

namespace fp {

CameraView CameraView::fromNode(const Node& node) {
  if (auto* cam = node.getComponent<Camera>()) return fromCamera(*cam);
  CameraView v;
  v.position = node.position();
  v.rotation = node.rotation();
  return v;
}

CameraView CameraView::fromCamera(const Camera& camera) {
  CameraView v;
  // A camera without a node keeps the default pose but still passes on its projection.
  if (const Node* n = camera.node()) {
    v.position = n->position();
    v.rotation = n->rotation();
  }
  v.orthographic = camera.orthographic;
  v.fieldOfView = camera.fieldOfView;
  v.orthographicSize = camera.orthographicSize;
  v.nearClip = camera.nearClipPlane;
  v.farClip = camera.farClipPlane;
  // The camera's rect runs from the top left; ours from the bottom left.
  v.viewport = {camera.rect.x, 1.0f - camera.rect.y - camera.rect.w, camera.rect.z, camera.rect.w};
  return v;
}

namespace {
// Viewport rectangle in pixels: x, y from bottom-left, width, height.
Vec4 viewportPixels(const CameraView& cam, Vec2 screen) {
  // Width and height are at least one pixel, because the callers divide by both.
  return {cam.viewport.x * screen.x, cam.viewport.y * screen.y, std::max(1.0f, cam.viewport.z * screen.x),
          std::max(1.0f, cam.viewport.w * screen.y)};
}
}  // namespace

Ray screenPointToRay(const CameraView& cam, Vec2 p, Vec2 screen) {
  const Vec4 vp = viewportPixels(cam, screen);
  const float aspect = vp.z / vp.w;
  // With a viewport 800 pixels wide starting at 0, p.x = 600 gives 0.5.
  const float nx = 2.0f * (p.x - vp.x) / vp.z - 1.0f;
  const float ny = 2.0f * (p.y - vp.y) / vp.w - 1.0f;
  Ray r;
  if (cam.orthographic) {
    const Vec3 offset(nx * cam.orthographicSize * aspect, ny * cam.orthographicSize, cam.nearClip);
    r.origin = cam.position + cam.rotation * offset;
    r.direction = glm::normalize(cam.rotation * kForward);
  } else {
    const float t = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    // The offsets on a plane one unit ahead; rotating this vector gives the world direction.
    const Vec3 d(nx * t * aspect, ny * t, 1.0f);
    r.origin = cam.position;
    r.direction = glm::normalize(cam.rotation * d);
  }
  return r;
}

std::optional<Vec2> worldToScreenPoint(const CameraView& cam, const Vec3& world, Vec2 screen) {
  const Vec4 vp = viewportPixels(cam, screen);
  const float aspect = vp.z / vp.w;
  const Vec3 local = glm::inverse(cam.rotation) * (world - cam.position);
  float nx = 0, ny = 0;
  if (cam.orthographic) {
    nx = local.x / (cam.orthographicSize * aspect);
    ny = local.y / cam.orthographicSize;
  } else {
    // At or behind the camera, the division by local.z below would blow up or mirror the point.
    if (local.z <= 1e-6f) return std::nullopt;
    const float t = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    nx = local.x / (local.z * t * aspect);
    ny = local.y / (local.z * t);
  }
  return Vec2(vp.x + (nx + 1.0f) * 0.5f * vp.z, vp.y + (ny + 1.0f) * 0.5f * vp.w);
}

std::optional<PlaneHit> intersectLocalPlane(const Ray& ray, const Mat4& m) {
  const Vec3 origin(m[3]);
  // The cross product of the frame's x and y axes; its length is zero when either is scaled to
  // nothing, and then there is no plane to hit.
  Vec3 normal = glm::cross(Vec3(m[0]), Vec3(m[1]));
  const float len = glm::length(normal);
  if (len < 1e-12f) return std::nullopt;
  normal /= len;
  const float denom = glm::dot(normal, ray.direction);
  if (std::abs(denom) < 1e-8f) return std::nullopt;
  const float t = glm::dot(origin - ray.origin, normal) / denom;
  if (t < 0) return std::nullopt;
  PlaneHit h;
  h.world = ray.at(t);
  h.distance = t;
  h.local = Vec3(glm::inverse(m) * Vec4(h.world, 1.0f));
  // The hit lies on the plane, so what is left in z is rounding error.
  h.local.z = 0;
  return h;
}

}  // namespace fp
