// Baking: Recast turns walkable ground and obstacles into the polygons of a Detour
// navigation mesh (one tile). Pure computation, no engine state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/nav/nav_geometry.h"

namespace fp {

struct NavBakeSettings {
  float agentRadius = 0.5f;   // metres kept clear of walls and obstacles
  float agentHeight = 2.0f;   // clearance needed above the ground
  float agentClimb = 0.4f;    // highest step walked up
  float agentSlope = 45.0f;   // steepest ground walked on, degrees
  float cellSize = 0.2f;      // horizontal resolution
  float cellHeight = 0.1f;    // vertical resolution
  // Only this box is baked when boundsSize is positive on every axis (a huge ground
  // need not be baked as a whole).
  Vec3 boundsCenter{0, 0, 0};
  Vec3 boundsSize{0, 0, 0};
  bool operator==(const NavBakeSettings&) const = default;
};

struct NavBakeResult {
  std::vector<uint8_t> data;  // Detour tile data; empty on failure
  int polygons = 0;
  std::string error;          // why nothing was baked
};

NavBakeResult bakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings);

// The settings written out, for cache keys.
std::string describe(const NavBakeSettings& settings);

}  // namespace fp
