// AnimationClip: keyframed motion of a figure's parts, as offsets from their rest pose.
//
// Each track names one part by its path below the animator's node ("Body/Head") and holds
// key lists for position (an offset added to the rest position), rotation (Euler degrees,
// applied after the rest rotation; interpolated as quaternions) and scale (a factor on the
// rest scale). Keys are sorted by time; a clip loops or plays once. Plain values.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace fp {

enum class Interpolation { Linear, Smooth };

template <class T>
struct Keyframe {
  float time = 0;
  T value{};
};

struct PartTrack {
  std::string part;  // path below the animator's node
  std::vector<Keyframe<Vec3>> position;
  std::vector<Keyframe<Quat>> rotation;
  std::vector<Keyframe<Vec3>> scale;
};

// A call at a clip time: the operation `op` on the components of the animator's node.
struct ClipEvent {
  float time = 0;
  std::string op;
};

// One part's offset from its rest pose.
struct PartOffset {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
};

// Mixes two offsets: w 0 gives a, w 1 gives b.
PartOffset blendOffsets(const PartOffset& a, const PartOffset& b, float w);

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds, > 0
  bool loop = true;
  Interpolation interpolation = Interpolation::Smooth;
  std::vector<PartTrack> tracks;
  std::vector<ClipEvent> events;  // sorted by time

  // The offset of track `track` at clip time t (clamped to [0, length]).
  PartOffset sample(size_t track, float t) const;
};

}  // namespace fp
