#include <gtest/gtest.h>

#include "characters/bezier_path.h"
#include "platform/core/node.h"
#include "platform/render/line_renderer.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

void expectNear(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// A path over control points at `points`, its line on the same node, not yet started.
struct PathWorld {
  TestWorld tw;
  BezierPath* path = nullptr;
  LineRenderer* line = nullptr;
  std::vector<Node*> controls;

  explicit PathWorld(const std::vector<Vec3>& points) {
    Node* n = tw->createNode("Path");
    n->setActive(false);
    line = n->addComponent<LineRenderer>();
    line->useWorldSpace = true;
    path = n->addComponent<BezierPath>();
    path->lineRenderer = line->refAs<LineRenderer>();
    for (size_t i = 0; i < points.size(); ++i) {
      Node* p = tw->createNode("P" + std::to_string(i));
      p->setPosition(points[i]);
      controls.push_back(p);
      path->controlPoints.push_back(p->ref());
    }
    n->setActive(true);
  }
};

TEST(BezierPath, CubicPointByHand) {
  // Hand-worked: P0 (0,0,0), P1 (0,3,0), P2 (3,3,0), P3 (3,0,0).
  // t = 0.5: 0.125·P0 + 0.375·P1 + 0.375·P2 + 0.125·P3 = (1.5, 2.25, 0).
  const Vec3 p0(0, 0, 0), p1(0, 3, 0), p2(3, 3, 0), p3(3, 0, 0);
  expectNear(BezierPath::CalculateCubicBezierPoint(0.5f, p0, p1, p2, p3), {1.5f, 2.25f, 0}, "t = 0.5");
  // t = 0.25: x = 3·(9/64) + 3·(1/64) = 30/64 = 0.46875; y = 3·(27/64) + 3·(9/64) = 108/64 = 1.6875.
  expectNear(BezierPath::CalculateCubicBezierPoint(0.25f, p0, p1, p2, p3), {0.46875f, 1.6875f, 0}, "t = 0.25");
  expectNear(BezierPath::CalculateCubicBezierPoint(0, p0, p1, p2, p3), p0, "t = 0 is P0");
  expectNear(BezierPath::CalculateCubicBezierPoint(1, p0, p1, p2, p3), p3, "t = 1 is P3");
}

TEST(BezierPath, FourPointsInALineGiveFiftyPointsAlongTheSegment) {
  PathWorld w({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  w.tw.step(1);
  EXPECT_EQ(w.path->curveCount(), 1);
  ASSERT_EQ(w.line->positionCount(), 50);
  // Evenly spaced control points on a line make the curve run at even speed: x = 3t.
  expectNear(w.line->getPosition(0), {3.0f / 50, 0, 0}, "the first point at 1/50 of the way");
  expectNear(w.line->getPosition(24), {1.5f, 0, 0}, "the 25th point half way");
  expectNear(w.line->getPosition(49), {3, 0, 0}, "the last point on the fourth control point");
  for (int i = 0; i < 50; ++i) EXPECT_NEAR(w.line->getPosition(i).y, 0, 1e-5f);
}

TEST(BezierPath, SevenPointsGiveTwoCurvesSharingTheFourthPoint) {
  PathWorld w({{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}, {3, -3, 0}, {6, -3, 0}, {6, 0, 0}});
  w.tw.step(1);
  EXPECT_EQ(w.path->curveCount(), 2);
  ASSERT_EQ(w.line->positionCount(), 100);
  expectNear(w.line->getPosition(24), {1.5f, 2.25f, 0}, "t = 0.5 of the first curve");
  expectNear(w.line->getPosition(49), {3, 0, 0}, "the first curve ends on P3");
  // The second curve runs from P3: its t = 1/50 point, and its middle (4.5, −2.25).
  expectNear(w.line->getPosition(50),
             BezierPath::CalculateCubicBezierPoint(0.02f, {3, 0, 0}, {3, -3, 0}, {6, -3, 0}, {6, 0, 0}),
             "the second curve starts from P3");
  expectNear(w.line->getPosition(74), {4.5f, -2.25f, 0}, "t = 0.5 of the second curve");
  expectNear(w.line->getPosition(99), {6, 0, 0}, "the last point on P6");
}

TEST(BezierPath, FollowsMovedControlPointsEachFrame) {
  PathWorld w({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  w.tw.step(1);
  w.controls[3]->setPosition({3, 6, 0});
  w.tw.step(1);
  expectNear(w.line->getPosition(49), {3, 6, 0}, "the end follows the moved point");
}

struct ShortCase {
  int points;
  int curves;
  int lineCount;
};
class BezierPathCounts : public testing::TestWithParam<ShortCase> {};

TEST_P(BezierPathCounts, OnlyWholeCurvesAreDrawn) {
  std::vector<Vec3> pts;
  for (int i = 0; i < GetParam().points; ++i) pts.push_back({float(i), 0, 0});
  PathWorld w(pts);
  w.tw.step(2);
  EXPECT_EQ(w.path->curveCount(), GetParam().curves);
  EXPECT_EQ(w.line->positionCount(), GetParam().lineCount);
}

// Three points make a curve count of 1 but lack the fourth point: nothing is drawn.
// Six points: curve count 2, the second curve lacks its end: only the first is drawn.
INSTANTIATE_TEST_SUITE_P(Counts, BezierPathCounts,
                         testing::Values(ShortCase{0, 0, 0}, ShortCase{2, 0, 0}, ShortCase{3, 1, 0},
                                         ShortCase{4, 1, 50}, ShortCase{6, 2, 50}, ShortCase{10, 3, 150}));

TEST(BezierPath, WithoutLineNothingHappens) {
  PathWorld w({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  w.path->lineRenderer = {};
  w.tw.step(2);
  EXPECT_EQ(w.line->positionCount(), 0);
}

}  // namespace
}  // namespace fp::test
