/*
 * Turns drag and wheel events into moves of the content's anchoredPosition. Limits for dragging,
 * wheel and glide come from offsetFor, which measures the content in the viewport's local space
 * and returns the correction that brings it back in range. Drag events place the content directly,
 * while lateUpdate springs it back, glides it, samples the drag speed and fires onValueChanged.
 * onBeginDrag has to succeed first, since it records the start points that onDrag measures from.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"

namespace fp {

namespace {
// Shortens an overshoot so that it grows ever more slowly towards viewSize, keeping the sign of
// over. With over = 100 and viewSize = 200 the result is (1 - 1 / 1.275) * 200, about 43.
float rubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - (1 / ((std::abs(over) * 0.55f / viewSize) + 1))) * viewSize * (over < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::view() const {
  if (RectTransform* v = viewport.get()) return v;
  return node() ? node()->getComponent<RectTransform>() : nullptr;
}

void ScrollRect::onEnable() {
  if (RectTransform* v = view(); v && v->node() && !v->node()->getComponent<RectMask2D>())
    v->node()->addComponent<RectMask2D>();
  // Seeds the speed sampling in lateUpdate, so the first sample does not measure from an old
  // position.
  if (RectTransform* c = content.get()) prevPosition_ = c->anchoredPosition;
}

UiRect ScrollRect::contentBounds() const {
  RectTransform* c = content.get();
  RectTransform* v = view();
  if (!c || !v) return {};
  v->syncChain();
  Vec2 lo(INFINITY), hi(-INFINITY);
  for (const Vec3& w : c->worldCorners()) {
    const Vec2 p(v->worldToLocal(w));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  UiRect b = UiRect::fromMinMax(lo, hi);
  // A content smaller than the viewport is treated as the viewport's size, placed by its pivot.
  const UiRect vr = v->rect();
  for (int a = 0; a < 2; ++a) {
    // A content 60 high in a viewport 100 high has an excess of 40. With pivot 1 the minimum drops
    // by 40 and the top edge stays put; with pivot 0 the bottom edge does.
    const float excess = vr.size[a] - b.size[a];
    if (excess > 0) {
      b.min[a] -= excess * c->pivot[a];
      b.size[a] = vr.size[a];
    }
  }
  return b;
}

// The bounds are taken where the content is now, so delta is the planned move from there, not a
// target position.
Vec2 ScrollRect::offsetFor(Vec2 delta) const {
  Vec2 offset(0, 0);
  RectTransform* v = view();
  if (!v || movementType == ScrollMovement::Unrestricted) return offset;
  const UiRect vr = v->rect();
  const UiRect b = contentBounds();
  const bool axes[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!axes[a]) continue;
    const float lo = b.min[a] + delta[a];
    const float hi = b.max()[a] + delta[a];
    // With the viewport at 0..100 and the moved content at -150..50, the upper edge falls short
    // and the offset is +50. One branch is enough because contentBounds reports at least the
    // viewport's size.
    if (lo > vr.min[a] + 1e-3f) offset[a] = vr.min[a] - lo;
    else if (hi < vr.max()[a] - 1e-3f) offset[a] = vr.max()[a] - hi;
  }
  return offset;
}

void ScrollRect::setContentPosition(Vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  if (!horizontal) p.x = c->anchoredPosition.x;
  if (!vertical) p.y = c->anchoredPosition.y;
  if (p == c->anchoredPosition) return;
  c->anchoredPosition = p;
  c->syncPosition();
}

void ScrollRect::onInitializePotentialDrag(PointerEvent& e) {
  if (e.button != PointerButton::Left) return;
  // Stops a running glide even if no drag follows.
  velocity_ = {0, 0};
}

void ScrollRect::onBeginDrag(const PointerEvent& e) {
  RectTransform* v = view();
  RectTransform* c = content.get();
  if (e.button != PointerButton::Left || !v || !c || !isActiveAndEnabled()) return;
  // From where the pointer was pressed, so the distance before the drag began counts.
  PointerEvent atPress = e;
  if (e.kind != PointerKind::Ray) atPress.position = e.pressPosition;
  // When the point cannot be mapped, dragging_ stays false and onDrag ignores the events that
  // follow.
  if (!atPress.localPointIn(*v, pointerStart_)) return;
  contentStart_ = c->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::onDrag(const PointerEvent& e) {
  RectTransform* v = view();
  RectTransform* c = content.get();
  if (!dragging_ || e.button != PointerButton::Left || !v || !c) return;
  Vec2 local;
  if (!e.localPointIn(*v, local)) return;
  // Computed from the start points rather than added up event by event, so corrections made at an
  // edge do not accumulate.
  Vec2 pos = contentStart_ + (local - pointerStart_);
  const Vec2 offset = offsetFor(pos - c->anchoredPosition);
  pos += offset;
  // pos is now at the limit. Subtracting the shortened offset lets it pass the limit again, by
  // less than the pointer did.
  if (movementType == ScrollMovement::Elastic) {
    const UiRect vr = v->rect();
    if (offset.x != 0) pos.x -= rubberDelta(offset.x, vr.size.x);
    if (offset.y != 0) pos.y -= rubberDelta(offset.y, vr.size.y);
  }
  setContentPosition(pos);
}

void ScrollRect::onEndDrag(const PointerEvent& e) {
  if (e.button != PointerButton::Left) return;
  // velocity_ keeps its last sampled value, which lateUpdate uses for the glide.
  dragging_ = false;
}

void ScrollRect::onScroll(const PointerEvent& e) {
  RectTransform* c = content.get();
  if (!c || !isActiveAndEnabled()) return;
  Vec2 d = e.scrollDelta;
  // With a single scroll axis, the stronger wheel direction drives it, so a plain vertical wheel
  // also scrolls a horizontal list.
  if (vertical && !horizontal) {
    if (std::abs(d.x) > std::abs(d.y)) d.y = d.x;
    d.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::abs(d.y) > std::abs(d.x)) d.x = -d.y;
    d.y = 0;
  }
  // Rolling the wheel away from the user shows what is above: the content moves down.
  Vec2 pos = c->anchoredPosition + Vec2(-d.x, -d.y) * scrollSensitivity;
  // Elastic is held to the limits here too: the wheel does not overshoot.
  if (movementType != ScrollMovement::Unrestricted) pos += offsetFor(pos - c->anchoredPosition);
  velocity_ = {0, 0};
  setContentPosition(pos);
}

void ScrollRect::lateUpdate(float dt) {
  RectTransform* c = content.get();
  if (!c || dt <= 0) return;
  Vec2 pos = c->anchoredPosition;
  const Vec2 offset = offsetFor({0, 0});
  if (!dragging_) {
    if (offset != Vec2(0, 0) && movementType == ScrollMovement::Elastic) {
      // Spring back: close most of the gap within `elasticity` seconds.
      const float k = elasticity > 0 ? std::min(1.0f, dt / elasticity) : 1.0f;
      // With dt = 0.016 and elasticity = 0.1, k is 0.16, so a gap of 50 shrinks by 8 in this
      // frame. Once less than half a unit would remain, the next line closes the gap entirely.
      pos += offset * k;
      if (glm::length(offset * (1 - k)) < 0.5f) pos = c->anchoredPosition + offset;
      velocity_ = {0, 0};
    } else if (inertia && velocity_ != Vec2(0, 0)) {
      // The power makes the decay independent of frame rate: at a rate of 0.135, a speed of 1000
      // is 135 after one second.
      velocity_ *= std::pow(decelerationRate, dt);
      if (glm::length(velocity_) < 1) velocity_ = {0, 0};
      pos += velocity_ * dt;
    } else {
      velocity_ = {0, 0};
    }
    if (movementType == ScrollMovement::Clamped) pos += offsetFor(pos - c->anchoredPosition);
    setContentPosition(pos);
  } else if (inertia) {
    // Drag events have already moved the content, so the change since the last frame gives its
    // speed. Blending smooths out uneven pointer events.
    const Vec2 v = (pos - prevPosition_) / dt;
    velocity_ = glm::mix(velocity_, v, std::min(1.0f, dt * 10));
  }
  prevPosition_ = c->anchoredPosition;
  const Vec2 n = normalizedPosition();
  // lastNormalized_ starts at -1, outside the 0..1 range, so the first pass with a content
  // notifies. Later moves from any source are reported here, at most once per frame.
  if (n != lastNormalized_) {
    lastNormalized_ = n;
    onValueChanged.invoke(n);
  }
}

Vec2 ScrollRect::normalizedPosition() {
  RectTransform* v = view();
  if (!v || !content.get()) return {0, 0};
  const UiRect vr = v->rect();
  const UiRect b = contentBounds();
  Vec2 out(0, 0);
  for (int a = 0; a < 2; ++a) {
    const float hidden = b.size[a] - vr.size[a];
    // With the viewport at 0..100 and the content at -50..250, 200 units are hidden and the result
    // is 50 / 200 = 0.25. An axis with nothing hidden gives 0.
    out[a] = hidden > 1e-4f ? std::clamp((vr.min[a] - b.min[a]) / hidden, 0.0f, 1.0f) : 0.0f;
  }
  return out;
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
  RectTransform* v = view();
  RectTransform* c = content.get();
  if (!v || !c) return;
  const UiRect vr = v->rect();
  const UiRect b = contentBounds();
  Vec2 pos = c->anchoredPosition;
  for (int a = 0; a < 2; ++a) {
    const float hidden = b.size[a] - vr.size[a];
    if (hidden <= 0) continue;
    // The inverse of normalizedPosition: 0.25 with 200 hidden units puts the content's minimum 50
    // below the viewport's.
    const float wantMin = vr.min[a] - std::clamp(p[a], 0.0f, 1.0f) * hidden;
    pos[a] += wantMin - b.min[a];
  }
  velocity_ = {0, 0};
  setContentPosition(pos);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) { setNormalizedPosition({normalizedPosition().x, v}); }
void ScrollRect::SetHorizontalNormalizedPosition(float h) { setNormalizedPosition({h, normalizedPosition().y}); }

}  // namespace fp
