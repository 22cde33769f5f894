// What the scaling tools share: scaling a node about a point that keeps its place, and
// the pulling gesture (how far the controller has moved along the direction it pointed
// when the trigger went down).
//
// A scale component never reaches zero: every factor is held at kMinScaleFactor or
// above, so a node pulled flat can still be grown again and the pivot formula never
// divides by zero. Plain functions; main thread only where they touch nodes.
#pragma once

#include "platform/core/math.h"

namespace fp {

class Node;

// Smallest factor a gesture may scale by, relative to the scale at its start.
inline constexpr float kMinScaleFactor = 0.01f;

// Sets the node's local scale to `scale` and moves it so that `pivot` (in the node's
// parent space) keeps its place. An axis whose old scale is zero keeps its position.
void scaleAround(Node& node, const Vec3& pivot, const Vec3& scale);
// Multiplies the node's local scale by `factor` per axis about `pivot` (parent space).
void scaleAroundRelative(Node& node, const Vec3& pivot, const Vec3& factor);

// The gesture's pull: `position` in the frame of the start pose (scale 1), its z.
// Negative when the controller was pulled back.
float gestureDisplacement(const Vec3& startPosition, const Quat& startRotation, const Vec3& position);

// Per-axis factor scaleFactor * g * axes + 1, held at kMinScaleFactor or above.
Vec3 gestureFactor(float scaleFactor, float g, const Vec3& axes);

// A point given in world space, in the space of the node's parent (world without one).
Vec3 inParentSpace(const Node& node, const Vec3& world);

}  // namespace fp
