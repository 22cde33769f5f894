// Shadow fit: where the sun's shadow map lies for one view. The map covers the part of
// the view nearer than a shadow distance, cut down to the bounds of what can cast or
// take a shadow there, as a square seen along the light. The square's size moves in
// steps and its centre in whole texels of the map, so that a moving or turning viewer
// does not make shadow edges crawl. Its depth range reaches back to every caster
// between the sun and that region. Plain functions, no GL.
#pragma once

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace fp {

// Texels along each side of the shadow map.
inline constexpr int kShadowMapSize = 2048;
// How far from the eye the shadow map reaches (view depth, metres).
inline constexpr float kShadowFitDistance = 25;

struct ShadowFitView {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 eye{0, 0, 0};
  Vec3 forward{0, 0, 1};
};

struct ShadowFit {
  Mat4 viewProj{1.0f};  // world to the light's clip space
  Mat4 lightView{1.0f};  // world to light space (x, y across the map, z along the light)
  Vec2 center{0, 0};     // of the square, in light space
  float halfSize = 0;    // half its side, metres
  float nearZ = 0, farZ = 0;
  bool empty = true;  // nothing that casts or takes a shadow is in view
};

// `scene`: the bounds of everything that casts or takes shadows near the view;
// `casters`: of the casters alone (their depth range is kept whole). `lightDir`: the
// way the light travels.
ShadowFit fitShadow(const ShadowFitView& view, const Vec3& lightDir, const Bounds& scene, const Bounds& casters,
                    float distance = kShadowFitDistance, int mapSize = kShadowMapSize);

// Whether `b` (world bounds) lies across the fitted square, seen along the light.
bool shadowSquareHolds(const ShadowFit& fit, const Bounds& b);

}  // namespace fp
