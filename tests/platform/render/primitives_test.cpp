/*
 * Runs each generated mesh through the same geometric checks: triangle count, unit normals,
 * texture coordinates in 0 to 1, winding and bounds. The table of cases supplies a generator and
 * the expected figures, and both parameterised tests run once per row. Separate tests cover name
 * lookup and the facing of box and quad.
 */
#include "platform/render/primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace fp {
namespace {

// One table row. The name also becomes the test's suffix and selects the larger bounds for
// "plane", so it must be unique and alphanumeric.
struct Case {
  std::string name;
  std::function<MeshRef()> make;
  size_t triangles;
  Vec3 inside;  // a point inside the solid (faces point away from it)
  bool closed;
};

class PrimitiveTest : public ::testing::TestWithParam<Case> {};

TEST_P(PrimitiveTest, HasUnitOutwardNormalsUvsAndTriangleCount) {
  const Case& c = GetParam();
  MeshRef m = c.make();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->triangleCount(), c.triangles) << c.name;
  // The triangle loop reads t + 1 and t + 2, so a count not divisible by three must stop the test.
  ASSERT_EQ(m->indices.size() % 3, 0u);
  for (const auto& v : m->vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
    EXPECT_GE(v.uv.x, 0.0f) << c.name;
    EXPECT_LE(v.uv.x, 1.0f) << c.name;
    EXPECT_GE(v.uv.y, 0.0f) << c.name;
    EXPECT_LE(v.uv.y, 1.0f) << c.name;
  }
  for (size_t t = 0; t < m->indices.size(); t += 3) {
    const auto& a = m->vertices.at(m->indices[t]);
    const auto& b = m->vertices.at(m->indices[t + 1]);
    const auto& d = m->vertices.at(m->indices[t + 2]);
    // The cross product of two edges is perpendicular to the triangle and twice its area long, so
    // a length near zero means collapsed corners.
    const Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
    ASSERT_GT(glm::length(face), 1e-9f) << c.name << ": degenerate triangle " << t / 3;
    // Wound clockwise seen from outside: the face normal agrees with the vertex normals...
    EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << c.name << " triangle " << t / 3;
    // ...and points away from the inside.
    if (c.closed) {
      const Vec3 centroid = (a.position + b.position + d.position) / 3.0f;
      EXPECT_GT(glm::dot(glm::normalize(face), centroid - c.inside), 0.0f) << c.name << " triangle " << t / 3;
    }
  }
}

TEST_P(PrimitiveTest, FitsTheUnitBox) {
  const Case& c = GetParam();
  MeshRef m = c.make();
  // The plane may reach 5 units each way; the others must stay within half a unit of the origin.
  const float half = c.name == "plane" ? 5.0f : 0.5f;
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(m->bounds().min[i], -half - 1e-5f) << c.name;
    EXPECT_LE(m->bounds().max[i], half + 1e-5f) << c.name;
  }
}

// Example counts: the sphere has 8 bands of 12 segments, with one triangle per segment in the two
// pole bands and two elsewhere, so 2 * 12 * 7 = 168. The cylinder has 20 side triangles and 10 per
// cap, 40 in all. Plane and quad enclose nothing; their inside point lies behind the visible face.
INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveTest,
    ::testing::Values(Case{"sphere", [] { return makeSphere(12, 8); }, 2 * 12 * (8 - 1), {0, 0, 0}, true},
                      Case{"box", [] { return makeBox(); }, 12, {0, 0, 0}, true},
                      Case{"ramp", [] { return makeRamp(); }, 8, {0, -0.25f, 0.2f}, true},
                      Case{"cylinder", [] { return makeCylinder(10); }, 4 * 10, {0, 0, 0}, true},
                      Case{"cone", [] { return makeCone(10); }, 2 * 10, {0, -0.25f, 0}, true},
                      Case{"pyramid", [] { return makePyramid(); }, 6, {0, -0.25f, 0}, true},
                      Case{"plane", [] { return makePlane(4); }, 2 * 4 * 4, {0, -1, 0}, true},
                      Case{"quad", [] { return makeQuad(); }, 2, {0, 0, 1}, true}),
    [](const auto& p) { return p.param.name; });

TEST(Primitives, NamesIncludeAliases) {
  EXPECT_EQ(primitiveFromName("Cube"), Primitive::Box);
  EXPECT_EQ(primitiveFromName("box"), Primitive::Box);
  EXPECT_EQ(primitiveFromName("Kegel"), Primitive::Cone);
  EXPECT_EQ(primitiveFromName("ramp"), Primitive::Ramp);
  EXPECT_EQ(primitiveFromName("QUAD"), Primitive::Quad);
  EXPECT_FALSE(primitiveFromName("teapot"));
}

TEST(Primitives, BoxFacesOutwardAlongEachAxis) {
  MeshRef m = makeBox();
  // Slots run +x, -x, +y, -y, +z, -z: axis a uses a * 2 for positive and a * 2 + 1 for negative.
  int count[6] = {};
  for (const auto& v : m->vertices)
    for (int a = 0; a < 3; ++a) {
      if (v.normal[a] > 0.99f) ++count[a * 2];
      if (v.normal[a] < -0.99f) ++count[a * 2 + 1];
    }
  // Four vertices per direction means corners are repeated for each face, which keeps the normals
  // flat.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(count[i], 4) << "face " << i;
}

TEST(Primitives, QuadFacesACameraLookingAlongZ) {
  MeshRef m = makeQuad();
  // A camera looking along +z sees the side whose normal points back at it, -z.
  for (const auto& v : m->vertices) EXPECT_EQ(v.normal, Vec3(0, 0, -1));
}

}  // namespace
}  // namespace fp
