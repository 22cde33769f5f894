/*
 * Checks two geometry helpers on plain values, with no scene built: where six markers land around
 * a turned centre, and how shear offsets collected axis by axis move a list of vertices.
 */
#include "objects/marker_geometry.h"
#include "objects/mesh_shear.h"

#include <gtest/gtest.h>

namespace fp {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MarkerGeometry, MarkersStandAlongTheObjectsTurnedAxes) {
  // Turned 90 degrees about the vertical axis: local +x points along world -z.
  const Vec3 centre{3, 1, -2};
  const Quat turn = quatFromEuler({0, 90, 0});
  // The result is read by index, in the order +x, -x, +y, -y, +z, -z of the object's own axes.
  const auto m = markerPositions(centre, turn, 2000);
  expectNear(m[0], centre + Vec3(0, 0, -2000));
  expectNear(m[1], centre + Vec3(0, 0, 2000));
  expectNear(m[2], centre + Vec3(0, 2000, 0));
  expectNear(m[3], centre + Vec3(0, -2000, 0));
  expectNear(m[4], centre + Vec3(2000, 0, 0));
  expectNear(m[5], centre + Vec3(-2000, 0, 0));
  for (const Vec3& p : m) EXPECT_NEAR(glm::length(p - centre), 2000, 1e-2f);
}

TEST(MarkerGeometry, ShearDropsTheAxisOwnPartAndStartsFromTheDefaults) {
  MeshShear s;
  s.addX({1, 0.5f, 0});
  EXPECT_EQ(s.xAxisOffset, Vec3(0, 0.5f, 0));
  const std::vector<Vec3> defaults = {{1, 0, 0}, {0, 1, 0}};
  // Each vertex moves by its own coordinate times that axis' offset: (1, 0, 0) gains 1 * (0, 0.5,
  // 0), while (0, 1, 0) has x = 0 and stays.
  auto out = shearVertices(defaults, s);
  EXPECT_EQ(out[0], Vec3(1, 0.5f, 0));
  EXPECT_EQ(out[1], Vec3(0, 1, 0));
  s.addY({0.25f, 9, 0});
  s.addZ({0, 0, 9});
  EXPECT_EQ(s.yAxisOffset, Vec3(0.25f, 0, 0));
  EXPECT_EQ(s.zAxisOffset, Vec3(0, 0, 0));
  out = shearVertices(defaults, s);
  EXPECT_EQ(out[1], Vec3(0.25f, 1, 0));
}

}  // namespace
}  // namespace fp
