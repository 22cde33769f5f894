/*
 * Takes a graphic's rectangle from its node's RectTransform and runs two independent fades, one
 * for the tint and one for an extra alpha. The crossFade methods record start, target and
 * duration, update() moves the values, and drawColor() multiplies both into the colour.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/ui/rect_transform.h"

namespace fp {

RectTransform* Graphic::rectTransform() const { return node() ? node()->getComponent<RectTransform>() : nullptr; }

UiRect Graphic::rect() const {
  auto* rt = rectTransform();
  return rt ? rt->rect() : UiRect{};
}

bool Graphic::hitTest(Vec2 local) const { return rect().contains(local); }

void Graphic::crossFadeColor(const Color& target, float duration) {
  // Starting from the current tint lets a new fade take over from an unfinished one without a
  // jump.
  tintFrom_ = Color(tint_.r, tint_.g, tint_.b, tint_.a);
  tintTo_ = target;
  tintTime_ = 0;
  tintDuration_ = std::max(0.0f, duration);
  // update() skips fades of zero duration, so the target has to be set here.
  if (tintDuration_ <= 0) tint_ = target;
}

void Graphic::crossFadeAlpha(float a, float duration) {
  alphaFrom_ = alpha_;
  alphaTo_ = a;
  alphaTime_ = 0;
  alphaDuration_ = std::max(0.0f, duration);
  if (alphaDuration_ <= 0) alpha_ = a;
}

Color Graphic::drawColor() const {
  Color c = color * tint_;
  c.a *= alpha_;
  return c;
}

void Graphic::update(float dt) {
  if (tint_ != tintTo_ && tintDuration_ > 0) {
    tintTime_ += dt;
    const float t = std::min(1.0f, tintTime_ / tintDuration_);
    // t stops at 1, where the mix equals the target and the test above ends the fade.
    tint_ = glm::mix(tintFrom_, tintTo_, t);
  }
  if (alpha_ != alphaTo_ && alphaDuration_ > 0) {
    alphaTime_ += dt;
    const float t = std::min(1.0f, alphaTime_ / alphaDuration_);
    alpha_ = alphaFrom_ + (alphaTo_ - alphaFrom_) * t;
  }
}

}  // namespace fp
