#include "platform/render/line_renderer.h"
#include "platform/render/ribbon.h"

#include <gtest/gtest.h>

#include "tests/platform/render/render_test_support.h"

namespace fp {
namespace {

LineRenderer* line(test::RenderWorld& rw, std::vector<Vec3> pts) {
  Node* n = rw.tw->createNode("Line");
  auto* l = n->addComponent<LineRenderer>();
  l->positions = std::move(pts);
  return l;
}

TEST(LineRenderer, RibbonHasTwoVerticesPerPointAndFacesTheEye) {
  test::RenderWorld rw;
  auto* l = line(rw, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  l->startWidth = l->endWidth = 0.2f;
  Mesh m;
  l->buildRibbon({1, 0, -5}, {0, 0, 1}, false, m);
  ASSERT_EQ(m.vertices.size(), 6u);
  EXPECT_EQ(m.triangleCount(), 4u);
  // Across the line (here along y), width 0.2.
  EXPECT_NEAR(glm::length(m.vertices[1].position - m.vertices[0].position), 0.2f, 1e-5);
  EXPECT_NEAR(std::abs(m.vertices[1].position.y - m.vertices[0].position.y), 0.2f, 1e-5);
  EXPECT_LT(m.vertices[2].normal.z, -0.9f);
}

TEST(LineRenderer, WidthAndColourFollowTheLength) {
  test::RenderWorld rw;
  auto* l = line(rw, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
  l->startWidth = 0.1f;
  l->endWidth = 0.5f;
  l->widthMultiplier = 2;
  l->startColor = {1, 0, 0, 1};
  l->endColor = {0, 0, 1, 1};
  EXPECT_NEAR(l->widthAt(0), 0.2f, 1e-6);
  EXPECT_NEAR(l->widthAt(1), 1.0f, 1e-6);
  Mesh m;
  l->buildRibbon({0, 0, -5}, {0, 0, 1}, false, m);
  // The middle point is a third of the way along.
  EXPECT_NEAR(m.vertices[2].color.r, 2.0f / 3, 1e-5);
  EXPECT_NEAR(m.vertices[2].color.b, 1.0f / 3, 1e-5);
  EXPECT_NEAR(glm::length(m.vertices[3].position - m.vertices[2].position), l->widthAt(1.0f / 3), 1e-5);
}

// A line thinner than a pixel keeps one pixel of width and gives up alpha instead, by
// the share of the pixel it would cover; lines wider than a pixel are left alone.
TEST(LineRenderer, SubPixelRibbonIsOnePixelWideWithAlphaByCoverage) {
  test::RenderWorld rw;
  auto* l = line(rw, {{0, 0, 10}, {0, 0, 100}});
  l->startWidth = l->endWidth = 0.02f;
  l->startColor = l->endColor = {0, 0, 0, 0.8f};
  const float pixel = 0.001f;  // per unit of distance: 0.01 at the near end, 0.1 at the far end
  Mesh m;
  l->buildRibbon({0, 0, 0}, {0, 0, 1}, false, m, pixel);
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_NEAR(glm::length(m.vertices[1].position - m.vertices[0].position), 0.02f, 1e-6);
  EXPECT_NEAR(m.vertices[0].color.a, 0.8f, 1e-6);
  EXPECT_NEAR(glm::length(m.vertices[3].position - m.vertices[2].position), 0.1f, 1e-5);
  EXPECT_NEAR(m.vertices[2].color.a, 0.8f * 0.2f, 1e-5);
  // Orthographic: the pixel size is the same everywhere.
  l->buildRibbon({0, 0, 0}, {0, 0, 1}, true, m, 0.04f);
  EXPECT_NEAR(glm::length(m.vertices[3].position - m.vertices[2].position), 0.04f, 1e-5);
  EXPECT_NEAR(m.vertices[2].color.a, 0.4f, 1e-5);
  // A line of no width stays invisible.
  l->startWidth = l->endWidth = 0;
  l->buildRibbon({0, 0, 0}, {0, 0, 1}, false, m, pixel);
  EXPECT_NEAR(glm::length(m.vertices[3].position - m.vertices[2].position), 0, 1e-6);
}

// With a pixel limit a ribbon is never wider on screen than that many pixels of a
// 1080-pixel view, scaled with the view's height; below the limit the width stays.
struct LimitCase {
  float width;       // world units, about 10 units from the eye (a pixel there is 0.01)
  float viewHeight;  // pixels
  float maxPixels;   // at 1080 pixels; 0: none
  float expectedPixels;  // 0: the width is left as it is
};

class RibbonLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(RibbonLimit, KeepsTheRibbonWithinItsPixels) {
  const LimitCase& c = GetParam();
  RibbonView view{{0, 0, 0}, {0, 0, 1}, false, 0.001f, c.viewHeight};  // 0.01 per pixel at 10 units
  const Vec3 pts[2] = {{-1, 0, 10}, {1, 0, 10}};
  std::vector<MeshVertex> verts;
  std::vector<uint32_t> indices;
  appendRibbon(
      pts, 2, view, nullptr, [&](float) { return c.width; }, [](float) { return Color(1); }, verts, indices,
      c.maxPixels);
  ASSERT_EQ(verts.size(), 4u);
  const float drawn = glm::length(verts[1].position - verts[0].position);
  const float pixel = 0.001f * glm::length(pts[0]);  // one pixel at the first point's distance
  if (c.expectedPixels > 0) EXPECT_NEAR(drawn / pixel, c.expectedPixels, 1e-3f);
  else EXPECT_NEAR(drawn, c.width, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RibbonLimit,
                         ::testing::Values(LimitCase{0.2f, 1080, 3, 3},   // 20 px, held to 3
                                           LimitCase{0.2f, 720, 3, 2},    // a smaller view, fewer pixels
                                           LimitCase{0.2f, 2160, 3, 6},   // a larger one, more
                                           LimitCase{0.02f, 1080, 3, 0},  // below the limit: as it is
                                           LimitCase{0.2f, 1080, 0, 0}));  // no limit

TEST(LineRenderer, WidthCurveReplacesStartAndEnd) {
  test::RenderWorld rw;
  auto* l = line(rw, {{0, 0, 0}, {1, 0, 0}});
  l->widthCurve = {{1, 0.0f}, {0, 1.0f}, {0.5f, 0.5f}};  // unsorted on purpose
  EXPECT_NEAR(l->widthAt(0), 1.0f, 1e-6);
  EXPECT_NEAR(l->widthAt(0.25f), 0.75f, 1e-6);
  EXPECT_NEAR(l->widthAt(1), 0.0f, 1e-6);
  EXPECT_NEAR(l->widthAt(7), 0.0f, 1e-6);
}

TEST(LineRenderer, LocalPointsFollowTheNodeWorldPointsDoNot) {
  test::RenderWorld rw;
  auto* l = line(rw, {{0, 0, 1}});
  l->node()->setPosition({5, 0, 0});
  EXPECT_EQ(l->worldPositions().front(), Vec3(5, 0, 1));
  l->useWorldSpace = true;
  EXPECT_EQ(l->worldPositions().front(), Vec3(0, 0, 1));
}

TEST(LineRenderer, PositionAccessIsBoundsSafe) {
  test::RenderWorld rw;
  auto* l = line(rw, {});
  l->setPositionCount(2);
  l->setPosition(1, {1, 2, 3});
  l->setPosition(5, {9, 9, 9});
  l->setPositionCount(-3);
  EXPECT_EQ(l->positionCount(), 0);
  EXPECT_EQ(l->getPosition(0), Vec3(0));
  Mesh m;
  l->buildRibbon({0, 0, -5}, {0, 0, 1}, false, m);
  EXPECT_TRUE(m.vertices.empty());
}

TEST(LineRenderer, LoopClosesTheLineAndTransformZLiesFlat) {
  test::RenderWorld rw;
  auto* l = line(rw, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  l->loop = true;
  l->alignment = LineAlignment::TransformZ;
  EXPECT_EQ(l->worldPositions().size(), 4u);
  Mesh m;
  l->buildRibbon({0, 10, 0}, {0, -1, 0}, false, m);  // the eye does not matter
  for (const auto& v : m.vertices) EXPECT_NEAR(v.position.z, 0.0f, 1e-5);
}

}  // namespace
}  // namespace fp
