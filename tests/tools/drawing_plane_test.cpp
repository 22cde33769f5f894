// Mouse strokes on a drawing plane: a point every `paintDelta` pixels of pointer movement
// where the camera's ray meets the plane, in the plane's own space, up to `maxPoints`; a
// new press replaces the stroke; rays that miss the plane, presses on the UI and a plane
// whose picture is hidden draw nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/callback_context.h"
#include "platform/render/line_renderer.h"
#include "tests/input/cameras/desktop_camera_fixture.h"
#include "tools/drawing_plane.h"

namespace fp::test {
namespace {

class DrawingPlaneTest : public DesktopCameraTest {
 protected:
  // A sheet 2 units ahead of the camera, facing along its view, and the plane on it.
  void SetUp() override {
    load();
    sheet = tw->createNode("Sheet");
    sheet->setPosition({0, 1.6f, 2});
    line = sheet->addComponent<LineRenderer>();
    plane = sheet->addComponent<DrawingPlane>();
    plane->line = line->refAs<LineRenderer>();
    plane->controller = cc->refAs<MyCameraController>();
    plane->myCamera = camera().refAs<Camera>();
    sim().mouseMove({640, 360});
    step();
  }
  void press() { plane->InputDrawing(notice(InputActionPhase::Started)); }
  void release() { plane->InputDrawing(notice(InputActionPhase::Canceled)); }
  static InputCallbackContext notice(InputActionPhase phase) {
    InputCallbackContext c;
    c.phase = phase;
    return c;
  }
  // Where the camera's ray through screen point `s` meets the sheet's plane z = 2.
  Vec3 onSheet(Vec2 s) {
    const Ray r = camera().screenPointToRay(s);
    return r.at((2 - r.origin.z) / r.direction.z);
  }

  Node* sheet = nullptr;
  LineRenderer* line = nullptr;
  DrawingPlane* plane = nullptr;
};

TEST_F(DrawingPlaneTest, AStrokeKeepsAPointWhereverThePointerHasMovedEnoughOnThePlane) {
  press();
  ASSERT_TRUE(plane->isDrawing);
  ASSERT_EQ(line->positionCount(), 1) << "the press draws the first point";
  EXPECT_LT(glm::length(line->getPosition(0)), 1e-4f) << "the screen centre meets the sheet at its origin";
  drag({100, 0}, 10);  // 10 pixels a frame, more than paintDelta
  sim().mouseMove({740, 360});
  step();  // standing still adds nothing
  release();
  EXPECT_FALSE(plane->isDrawing);
  ASSERT_EQ(line->positionCount(), 11);
  EXPECT_EQ(plane->point, 11);
  const Vec3 want = sheet->inverseTransformPoint(onSheet({740, 360}));
  EXPECT_LT(glm::distance(line->getPosition(10), want), 1e-3f) << "points are in the sheet's own space";
  for (int i = 0; i < line->positionCount(); ++i) EXPECT_NEAR(line->getPosition(i).z, 0, 1e-4f) << "on the plane";
  drag({50, 0}, 5);
  EXPECT_EQ(line->positionCount(), 11) << "nothing is drawn after the release";
}

TEST_F(DrawingPlaneTest, TheNextPressReplacesTheStrokeAndMaxPointsEndsIt) {
  press();
  drag({60, 0}, 6);
  release();
  ASSERT_EQ(line->positionCount(), 7);
  plane->maxPoints = 4;
  press();
  EXPECT_EQ(line->positionCount(), 1) << "a new stroke starts the line afresh";
  drag({0, 100}, 10);
  EXPECT_EQ(line->positionCount(), 4) << "the stroke stops growing at maxPoints";
  release();
}

TEST_F(DrawingPlaneTest, SmallMovesAddNoPoints) {
  plane->paintDelta = 15;
  press();
  drag({15, 0}, 3);  // 15 pixels from where the last point was drawn: not more than paintDelta
  EXPECT_EQ(line->positionCount(), 1);
  drag({1, 0}, 1);
  EXPECT_EQ(line->positionCount(), 2);
  drag({10, 0}, 1);
  EXPECT_EQ(line->positionCount(), 2) << "counted from the last point drawn";
  drag({10, 0}, 1);
  EXPECT_EQ(line->positionCount(), 3);
  release();
}

TEST_F(DrawingPlaneTest, RaysThatMissThePlaneGiveInfinityAndAddNoPoints) {
  struct Case {
    const char* what;
    Vec3 sheetAt;
    Vec3 sheetTurn;  // Euler degrees
    bool meets;
  };
  const Case cases[] = {{"ahead", {0, 1.6f, 2}, {0, 0, 0}, true},
                        {"ahead, seen from behind", {0, 1.6f, 2}, {0, 180, 0}, true},
                        {"parallel to the rays", {0, 1.6f, 2}, {0, 90, 0}, false},
                        {"behind the camera", {0, 1.6f, -2}, {0, 0, 0}, false}};
  for (const Case& c : cases) {
    sheet->setPosition(c.sheetAt);
    sheet->setRotation(quatFromEuler(c.sheetTurn));
    step();
    press();
    const Vec3 at = plane->CalculatePositionOnPlane(camera().screenPointToRay({640, 360}));
    EXPECT_EQ(std::isinf(at.x) && std::isinf(at.y) && std::isinf(at.z) && at.x > 0, !c.meets) << c.what;
    EXPECT_EQ(line->positionCount(), c.meets ? 1 : 0) << c.what;
    drag({30, 30}, 3);
    EXPECT_EQ(line->positionCount(), c.meets ? 4 : 0) << c.what;
    release();
  }
}

TEST_F(DrawingPlaneTest, APressOnTheUiIsNotAStroke) {
  sim().mouseMove(kNnButton);
  step();
  press();
  EXPECT_FALSE(plane->isDrawing);
  EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(DrawingPlaneTest, APlaneShownWithAHiddenPictureDrawsNothingAndHidesItsLine) {
  Node* picture = tw->createNode("Picture");
  plane->shownWith = picture->ref();
  press();
  drag({30, 0}, 3);
  release();
  ASSERT_EQ(line->positionCount(), 4);
  picture->setActive(false);
  step();
  EXPECT_FALSE(line->enabled()) << "the stroke goes with its picture";
  press();
  EXPECT_FALSE(plane->isDrawing);
  EXPECT_EQ(line->positionCount(), 4);
  picture->setActive(true);
  step();
  EXPECT_TRUE(line->enabled());
}

TEST_F(DrawingPlaneTest, StopDrawingEndsAndEmptiesTheStroke) {
  press();
  drag({30, 0}, 3);
  plane->StopDrawing();
  EXPECT_FALSE(plane->isDrawing);
  EXPECT_EQ(plane->point, 0);
  EXPECT_EQ(line->positionCount(), 0);
  plane->StartDrawing();
  EXPECT_TRUE(plane->isDrawing);
  plane->SetIsDrawing(false);
  EXPECT_FALSE(plane->isDrawing);
}

}  // namespace
}  // namespace fp::test
