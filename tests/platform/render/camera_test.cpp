/*
 * Checks how a camera turns world points into screen points and back, on an output of 320 x 240
 * unless a target texture replaces it. A screen point holds pixels in x and y, with y counted from
 * the bottom, and the distance along the camera's forward axis in z. That z lets a projected point
 * be turned back into the same world point.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "tests/platform/render/render_test_support.h"

namespace fp {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Camera, PointAheadIsAtTheScreenCentre) {
  test::RenderWorld rw;  // 320 x 240
  Camera* c = rw.camera({1, 2, -10});
  const Vec3 s = c->worldToScreenPoint({1, 2, 0});
  EXPECT_NEAR(s.x, 160, 1e-3);
  EXPECT_NEAR(s.y, 120, 1e-3);
  EXPECT_NEAR(s.z, 10, 1e-4);
}

TEST(Camera, UpIsUpOnScreenAndRightIsRight) {
  test::RenderWorld rw;
  Camera* c = rw.camera({0, 0, -10});
  EXPECT_GT(c->worldToScreenPoint({0, 1, 0}).y, 120);  // y counts from the bottom, as the mouse does
  EXPECT_GT(c->worldToScreenPoint({1, 0, 0}).x, 160);
}

TEST(Camera, ScreenPointAtTopEdgeMatchesTheFieldOfView) {
  test::RenderWorld rw;
  Camera* c = rw.camera({0, 0, 0});
  c->fieldOfView = 90;
  // Half the vertical angle is 45 degrees: at distance 5 the top edge is 5 up.
  expectNear(c->screenToWorldPoint({160, 240, 5}), {0, 5, 5});
  EXPECT_NEAR(c->aspect(), 320.0f / 240.0f, 1e-6);
}

TEST(Camera, RayThroughAProjectedPointHitsIt) {
  test::RenderWorld rw;
  Camera* c = rw.camera({3, 4, -8}, {20, 30, 0});
  const Vec3 p{1, 0.5f, 2};
  // Projecting p, then casting a ray through the resulting pixel, must lead back to p. The camera
  // is moved and turned so that a wrong sign or axis order cannot cancel out.
  const Vec3 s = c->worldToScreenPoint(p);
  const Ray r = c->screenPointToRay({s.x, s.y});
  EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5);
  const Vec3 toP = glm::normalize(p - r.origin);
  EXPECT_GT(glm::dot(toP, r.direction), 0.99999f);
  expectNear(c->screenToWorldPoint(s), p, 1e-3f);
  // The ray starts on the near plane.
  EXPECT_NEAR(glm::dot(r.origin - c->position(), c->forward()), c->nearClipPlane, 1e-4);
}

TEST(Camera, OrthographicRaysAreParallel) {
  test::RenderWorld rw;
  Camera* c = rw.camera({0, 0, -10});
  c->orthographic = true;
  // This is half the visible height: the top edge is 2 above the centre line. The point at y = 2
  // therefore lands on row 240 whatever its depth.
  c->orthographicSize = 2;
  const Ray top = c->screenPointToRay({160, 240});
  const Ray mid = c->screenPointToRay({160, 120});
  expectNear(top.direction, {0, 0, 1});
  expectNear(mid.direction, {0, 0, 1});
  EXPECT_NEAR(top.origin.y - mid.origin.y, 2.0f, 1e-4);
  const Vec3 s = c->worldToScreenPoint({0, 2, 5});
  EXPECT_NEAR(s.y, 240, 1e-3);
}

TEST(Camera, ViewportRectMapsIntoItsPartOfTheScreen) {
  test::RenderWorld rw;
  Camera* c = rw.camera({0, 0, -10});
  // The rect's y runs from the top while screen points count from the bottom. Its middle is 60
  // rows down, so the point ahead is at y = 240 - 60 = 180, and at x = 160 + 80 = 240.
  c->rect = {0.5f, 0, 0.5f, 0.5f};
  const PixelRect r = c->pixelRect();
  EXPECT_EQ(r, (PixelRect{160, 0, 160, 120}));
  const Vec3 s = c->worldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(s.x, 240, 1e-3);
  EXPECT_NEAR(s.y, 180, 1e-3);  // the top right quarter, counted from the bottom
}

TEST(Camera, TargetTextureSetsTheOutputSize) {
  test::RenderWorld rw;
  Camera* c = rw.camera({0, 0, -10});
  c->setTargetTexture(rw.service->createRenderTarget(64, 32));
  EXPECT_EQ(c->outputWidth(), 64);
  EXPECT_EQ(c->outputHeight(), 32);
  // The shape follows the texture, 64 / 32 = 2, and not the 320 x 240 screen.
  EXPECT_NEAR(c->aspect(), 2.0f, 1e-6);
}

TEST(Camera, ScaleOfTheNodeDoesNotChangeTheView) {
  test::RenderWorld rw;
  Camera* c = rw.camera({0, 0, -10});
  const Mat4 before = c->viewMatrix();
  // A scale left in the view matrix would shrink the whole scene, so only the node's position and
  // rotation may count.
  c->node()->setLocalScale({3, 3, 3});
  const Mat4 after = c->viewMatrix();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(before[i][j], after[i][j], 1e-5);
}

}  // namespace
}  // namespace fp
