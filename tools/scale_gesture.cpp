/*
 * The arithmetic behind the scaling tools: a controller's movement becomes a per-axis factor, and
 * a node is rescaled about a point in its parent's space.
 */
#include "tools/scale_gesture.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"

namespace fp {

void scaleAround(Node& node, const Vec3& pivot, const Vec3& scale) {
  const Vec3 old = node.localScale();
  Vec3 p = node.localPosition();
  // With pivot 1, position 3 and a scale going from 1 to 2, the position becomes 1 + 2 * 2 = 5.
  // The test avoids dividing by an old scale near zero.
  for (int i = 0; i < 3; ++i)
    if (std::abs(old[i]) > 1e-12f) p[i] = pivot[i] + (p[i] - pivot[i]) * (scale[i] / old[i]);
  node.setLocalPosition(p);
  node.setLocalScale(scale);
}

void scaleAroundRelative(Node& node, const Vec3& pivot, const Vec3& factor) {
  node.setLocalPosition(pivot + factor * (node.localPosition() - pivot));
  node.setLocalScale(node.localScale() * factor);
}

float gestureDisplacement(const Vec3& startPosition, const Quat& startRotation, const Vec3& position) {
  return (glm::inverse(startRotation) * (position - startPosition)).z;
}

Vec3 gestureFactor(float scaleFactor, float g, const Vec3& axes) {
  // An axis of 0 gives exactly 1, so it stays unchanged.
  Vec3 f = scaleFactor * g * axes + Vec3(1);
  for (int i = 0; i < 3; ++i) f[i] = std::max(f[i], kMinScaleFactor);
  return f;
}

Vec3 inParentSpace(const Node& node, const Vec3& world) {
  if (const Node* parent = node.parent()) return parent->inverseTransformPoint(world);
  return world;
}

}  // namespace fp
