// Ray queries: the ray, what a hit reports, and whether trigger volumes count.
//
// A hit's node, collider and rigid body pointers stay valid until the end of the frame
// (destruction is deferred); keep a Ref to hold them longer.
#pragma once

#include <limits>

#include "platform/core/layers.h"
#include "platform/core/math.h"
// The engine's one ray type (origin and direction); a plain value with no renderer code.
// Queries accept any non-zero direction length.
#include "platform/core/ray.h"

namespace fp {

class Node;
class Collider;
class Rigidbody;

// Whether trigger volumes are hit: the physics service's default (queriesHitTriggers),
// never, or always.
enum class QueryTriggers { UseGlobal = 0, Ignore = 1, Collide = 2 };

// Every layer except "Ignore Raycast" (2).
inline constexpr LayerMask kDefaultRaycastLayers{~(1u << layers::IgnoreRaycast)};
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

struct RaycastHit {
  Node* node = nullptr;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};  // world space, facing the ray
  float distance = 0;    // along the normalised direction
  // Mesh colliders only: the triangle hit, its barycentric weights and the interpolated
  // texture coordinates (u right, v up, as the mesh stores them).
  int triangleIndex = -1;
  Vec3 barycentric{0, 0, 0};
  bool hasTextureCoord = false;
  Vec2 textureCoord{0, 0};
};

}  // namespace fp
