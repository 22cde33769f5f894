/*
 * Turns a clip's key lists into one offset for a track at a given time. AnimationClip::sample
 * clamps the time and reads position, rotation and scale separately; each read finds the
 * surrounding keys with segment, shapes the fraction with ease and mixes the two values.
 * blendOffsets joins two finished offsets.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>

namespace fp {

namespace {

// Index i with keys[i].time <= t < keys[i+1].time, and the fraction between them.
template <class T>
bool segment(const std::vector<Keyframe<T>>& keys, float t, size_t& i, float& f) {
  // False means there is nothing to mix and keys[i] holds alone. Callers rule out an empty list
  // first, as index 0 would not exist.
  if (keys.size() < 2 || t <= keys.front().time) {
    i = 0;
    f = 0;
    return false;
  }
  if (t >= keys.back().time) {
    i = keys.size() - 1;
    f = 0;
    return false;
  }
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe<T>& k) { return v < k.time; });
  // Keys at 0, 1 and 3 with t = 1.5: the search finds index 2, so i = 1 and f = 0.5 / 2 = 0.25.
  i = static_cast<size_t>(it - keys.begin()) - 1;
  const float span = keys[i + 1].time - keys[i].time;
  f = span > 0 ? (t - keys[i].time) / span : 0;
  return true;
}

// Smooth turns 0.25 into 0.0625 * 2.5 = 0.15625.
float ease(float f, Interpolation in) { return in == Interpolation::Smooth ? f * f * (3 - 2 * f) : f; }

Vec3 sampleVec(const std::vector<Keyframe<Vec3>>& keys, float t, Interpolation in, Vec3 fallback) {
  if (keys.empty()) return fallback;
  size_t i;
  float f;
  if (!segment(keys, t, i, f)) return keys[i].value;
  return glm::mix(keys[i].value, keys[i + 1].value, ease(f, in));
}

Quat sampleQuat(const std::vector<Keyframe<Quat>>& keys, float t, Interpolation in) {
  if (keys.empty()) return Quat(1, 0, 0, 0);
  size_t i;
  float f;
  if (!segment(keys, t, i, f)) return keys[i].value;
  return glm::slerp(keys[i].value, keys[i + 1].value, ease(f, in));
}

}  // namespace

PartOffset blendOffsets(const PartOffset& a, const PartOffset& b, float w) {
  if (w <= 0) return a;
  if (w >= 1) return b;
  return {glm::mix(a.position, b.position, w), glm::slerp(a.rotation, b.rotation, w), glm::mix(a.scale, b.scale, w)};
}

PartOffset AnimationClip::sample(size_t track, float t) const {
  const PartTrack& tr = tracks[track];
  t = std::clamp(t, 0.0f, length);
  return {sampleVec(tr.position, t, interpolation, Vec3(0)), sampleQuat(tr.rotation, t, interpolation),
          sampleVec(tr.scale, t, interpolation, Vec3(1))};
}

}  // namespace fp
