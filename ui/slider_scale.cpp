/*
 * Scales a node along chosen axes relative to its size at the start, and shifts it so that a pivot
 * point stays put. The starting scale is recorded once, by onStart or by the first SetScale,
 * whichever comes earlier, and later values are measured against it.
 */
#include "ui/slider_scale.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace fp {

Node* SliderScale::targetNode() { return target ? target.get() : node(); }

void SliderScale::onStart() {
  // The started_ test keeps a later call from recording an already stretched scale as the starting
  // one.
  if (Node* t = targetNode(); t && !started_) {
    startScale_ = t->localScale();
    started_ = true;
  }
}

void SliderScale::SetScale(float value) {
  Node* t = targetNode();
  if (!t) return;
  onStart();  // a value may come before the first frame
  // NaN and infinities count as 1, the starting size.
  const float f = std::isfinite(value) ? std::max(value, minimumFactor) : 1.0f;
  const Vec3 before = t->localScale();
  Vec3 after = before;
  Vec3 pos = t->localPosition();
  for (int i = 0; i < 3; ++i) {
    if (axes[i] == 0) continue;
    // Taken from the starting scale, so calls do not compound: a start of 2 and a factor of 1.5
    // give 3 every time. On that first change a node 1 above the pivot moves to 1.5.
    after[i] = startScale_[i] * f;
    // The pivot keeps its place: every point's distance from it grows by the same ratio.
    if (before[i] != 0) pos[i] = pivot[i] + (pos[i] - pivot[i]) * (after[i] / before[i]);
  }
  t->setLocalScale(after);
  t->setLocalPosition(pos);
}

void SliderScale::dumpState(nlohmann::json& out) const {
  out["startScale"] = {startScale_.x, startScale_.y, startScale_.z};
}

void registerSliderScale(Registry& r) {
  r.add<SliderScale>("SliderScale")
      .setting("target", &SliderScale::target)
      .setting("axes", &SliderScale::axes)
      .setting("pivot", &SliderScale::pivot)
      .setting("minimumFactor", &SliderScale::minimumFactor)
      .op("SetScale", &SliderScale::SetScale);
}

}  // namespace fp
