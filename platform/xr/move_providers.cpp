/*
 * Turns controller input into rig motion, by stick walking or by pulling the world with the hands.
 * Walking sums both sticks into one step, then borrows the rig for that frame to apply the step
 * and settle it on the ground. Pulling takes a snapshot when the set of holding hands changes, and
 * later frames compute the whole pose afresh from it, so rounding errors do not add up.
 */
#include "platform/xr/move_providers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/xr/xr_controller.h"
#include "platform/xr/xr_origin.h"

namespace fp {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kStepHeight = 0.3f;   // highest ledge the rig walks up
constexpr float kGroundSearch = 1000;  // deeper than this is "nothing below"

// Unit direction of v within the plane across up, or zero when v runs along up: a head looking
// straight down gives no forward motion.
Vec3 flatten(const Vec3& v, const Vec3& up) {
  const Vec3 p = v - up * glm::dot(v, up);
  const float l = glm::length(p);
  return l > 1e-6f ? p / l : Vec3(0);
}

// Degrees from a to b, positive when counter-clockwise about axis: (1,0,0) to (0,0,-1) about
// (0,1,0) gives +90. The clamp stops rounding from pushing the cosine past 1, where acos returns
// NaN.
float signedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return 0;
  const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  const float deg = glm::degrees(std::acos(c));
  return glm::dot(axis, glm::cross(a, b)) < 0 ? -deg : deg;
}

// The nearest collider below a point that is not part of the rig.
std::optional<RaycastHit> groundBelow(Physics& p, Node& rig, const Vec3& from, const Vec3& down) {
  // Stops at the first hit outside the rig, so it relies on raycastAll listing hits nearest first.
  // Skipping the rig's own colliders keeps it from standing on itself.
  for (const RaycastHit& h : p.raycastAll({from, down}, kGroundSearch, kDefaultRaycastLayers, QueryTriggers::Ignore))
    if (h.node && h.node != &rig && !rig.isAncestorOf(h.node)) return h;
  return std::nullopt;
}
}  // namespace

void DynamicMoveProvider::update(float dt) {
  XROrigin* o = origin();
  Node* rig = o ? o->origin() : nullptr;
  if (!rig || dt <= 0) return;
  Node* head = headTransform.get() ? headTransform.get() : o->cameraNode();
  const Vec3 up = rig->up();
  Vec3 translation(0);
  auto add = [&](XRController* c, MoveDirectionSource source) {
    if (!c || !c->isActiveAndEnabled()) return;
    Vec2 v = c->state().move;
    if (!isFinite(Vec3(v, 0))) return;
    if (!enableStrafe) v.x = 0;
    if (glm::length(v) < 1e-3f) return;
    // Shortens only deflections beyond 1, so a diagonal is no faster than a straight push and a
    // slight push stays slow.
    if (glm::length(v) > 1) v = glm::normalize(v);
    Node* from = source == MoveDirectionSource::HandRelative && c->node() ? c->node() : head;
    Vec3 f = from ? from->forward() : rig->forward();
    Vec3 r = from ? from->right() : rig->right();
    if (!enableFly) {
      f = flatten(f, up);
      r = flatten(r, up);
    }
    translation += (f * v.y + r * v.x) * moveSpeed * dt;
  };
  add(leftHandController.get(), leftHandMovementDirection);
  add(rightHandController.get(), rightHandMovementDirection);
  const bool gravity = useGravity && !enableFly;
  if (!gravity) verticalSpeed_ = 0;
  if (glm::length(translation) < 1e-7f && !gravity) return;

  withRig([&](XROrigin& rigOrigin) {
    rig->setPosition(rig->position() + translation);
    if (!gravity) return;
    World* w = world();
    Physics* physics = w ? w->service<Physics>() : nullptr;
    if (!physics) return;
    const Vec3 floor = rigOrigin.cameraFloorWorldPosition();
    // The cast starts a step height above the floor, so it also finds ledges the rig should climb.
    // A ledge 0.2 above the floor is hit at distance 0.1, the gap becomes -0.2, and the landing
    // branch lifts the rig by 0.2.
    const auto ground = groundBelow(*physics, *rig, floor + up * kStepHeight, -up);
    if (!ground) {
      verticalSpeed_ = 0;  // nothing below at all: stay
      return;
    }
    // Speed is updated before distance: from rest with dt 0.02, vy is -0.1962 and fall about
    // 0.0039. A gap no larger than that (plus a small tolerance) is closed exactly, so the rig
    // does not sink through the ground.
    const float vy = verticalSpeed_ - kGravity * dt;
    const float fall = std::max(0.0f, -vy * dt);
    const float gap = ground->distance - kStepHeight;  // floor height above the ground
    if (gap <= fall + 1e-4f) {
      rig->setPosition(rig->position() - up * gap);
      verticalSpeed_ = 0;
    } else {
      rig->setPosition(rig->position() - up * fall);
      verticalSpeed_ = vy;
    }
  });
}

void TwoHandedGrabMoveProvider::update(float) {
  XROrigin* o = origin();
  Node* rig = o ? o->origin() : nullptr;
  XRController* L = leftHandController.get();
  XRController* R = rightHandController.get();
  auto holding = [](XRController* c) {
    return c && c->isActiveAndEnabled() && c->node() && c->pressed(ControllerButton::GrabMove);
  };
  const bool l = holding(L), r = holding(R);
  const Mode want = l && r ? Mode::Both : l ? Mode::Left : r ? Mode::Right : Mode::None;
  if (!rig) {
    mode_ = Mode::None;
    releaseRig();
    return;
  }
  // Hands are measured in the rig's space, so moving the rig does not itself look like a hand
  // movement.
  auto local = [&](XRController* c) { return rig->inverseTransformPoint(c->node()->position()); };
  if (want != mode_) {
    mode_ = want;
    if (want == Mode::None) {
      releaseRig();
      return;
    }
    if (!holdRig()) {
      mode_ = Mode::None;  // another provider moves the rig: try again next frame
      return;
    }
    // Taken anew whenever a hand joins or lets go, even though the rig is already held, so the
    // drag goes on from the present pose without a jump.
    start_.originPos = rig->position();
    start_.originRot = rig->rotation();
    start_.originScale = rig->localScale().x;
    if (l) start_.left = local(L);
    if (r) start_.right = local(R);
    const Vec3 mid = want == Mode::Both ? (start_.left + start_.right) * 0.5f : want == Mode::Left ? start_.left : start_.right;
    start_.anchorWorld = rig->transformPoint(mid);
    return;
  }
  if (mode_ == Mode::None || (mode_ != Mode::Both && requireTwoHandsForTranslation)) return;

  withRig([&](XROrigin&) {
    Quat rot = start_.originRot;
    float scale = start_.originScale;
    Vec3 mid;
    if (mode_ == Mode::Both) {
      const Vec3 a = local(L), b = local(R);
      const float d0 = glm::distance(start_.left, start_.right), d = glm::distance(a, b);
      // Spreading the hands from 0.4 to 0.8 at starting scale 1 gives 1 * 0.4 / 0.8 = 0.5. Hands
      // almost touching keep the starting scale, which avoids dividing by nearly zero.
      if (enableScaling && d0 > 1e-4f && d > 1e-4f) scale = std::clamp(start_.originScale * d0 / d, minimumScale, maximumScale);
      if (enableRotation) {
        // Turn so the line between the hands keeps its bearing in the world.
        const Vec3 v0 = flatten(start_.right - start_.left, kUp), v = flatten(b - a, kUp);
        // The angle runs from the present line back to the starting one, so the rig turns against
        // the hands: 30 degrees one way turns it 30 the other. With one hand right above the other
        // the flattened line is zero and so is the angle.
        rot = glm::normalize(start_.originRot * glm::angleAxis(glm::radians(signedAngle(v, v0, kUp)), kUp));
      }
      mid = (a + b) * 0.5f;
    } else {
      mid = local(mode_ == Mode::Left ? L : R);
    }
    // Where the rig must be for the held point to stay put.
    Vec3 pos = start_.anchorWorld - rot * (mid * scale);
    // The factor scales the offset from the start, not the last frame's step; the axis locks below
    // then put back the starting world coordinate.
    pos = start_.originPos + (pos - start_.originPos) * moveFactor;
    if (!enableFreeXMovement) pos.x = start_.originPos.x;
    if (!enableFreeYMovement) pos.y = start_.originPos.y;
    if (!enableFreeZMovement) pos.z = start_.originPos.z;
    // Checked before the first setter, so a bad value leaves the rig's old pose whole.
    if (!isFinite(pos) || !isFinite(rot)) return;
    rig->setRotation(rot);
    rig->setLocalScale(Vec3(scale));
    rig->setPosition(pos);
  });
}

}  // namespace fp
