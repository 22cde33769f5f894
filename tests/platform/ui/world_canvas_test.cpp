/*
 * Checks that a canvas standing in the world takes input from the mouse, through a camera, and
 * from hand rays given directly in world space. The fixture builds the panel with one button and
 * counts its clicks; the tests aim at that button, at a slider or past the panel. They also cover
 * which camera is used, when the scene is asked for a hit, and what the draw list holds.
 */
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_image.h"
#include "tests/platform/ui/recorder.h"
#include "tests/platform/ui/ui_fixture.h"

namespace fp::test {
namespace {

// A world-space panel 2 m in front of a camera at the origin looking along +z.
class WorldCanvasTest : public UiFixture {
 protected:
  WorldCanvasTest() {
    camera = tw->createNode("Main Camera");
    camera->setTag("MainCamera");
    canvas = makeCanvas("Bubble", CanvasRenderMode::WorldSpace);
    canvas->getComponent<RectTransform>()->sizeDelta = {400, 200};
    canvas->setPosition({0.3f, 0.1f, 2});
    // One canvas unit becomes a millimetre, so the panel measures 0.4 x 0.2 m. The button's centre
    // is at x = 0.3 + 100 * 0.001 = 0.4 and y = 0.1 - 50 * 0.001 = 0.05.
    canvas->setLocalScale({0.001f, 0.001f, 0.001f});
    buttonNode = makeRect(canvas, "Proceed", {100, -50}, {120, 40});
    buttonNode->addComponent<UiImage>();
    button = buttonNode->addComponent<Button>();
    button->onClick.addListener([this] { ++clicks; });
    tw.step();
  }
  Node* camera = nullptr;
  Node* canvas = nullptr;
  Node* buttonNode = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(WorldCanvasTest, MouseClickThroughTheCameraRay) {
  const Vec2 c = centreOf(buttonNode);
  // The button's centre is at (0.4, 0.05, 2) in the world; check the projection.
  const auto expected = worldToScreenPoint(CameraView::fromNode(*camera), {0.4f, 0.05f, 2}, {800, 600});
  ASSERT_TRUE(expected);
  EXPECT_NEAR(c.x, expected->x, 0.01f);
  EXPECT_NEAR(c.y, expected->y, 0.01f);
  EXPECT_GT(c.x, 400);
  click(c);
  EXPECT_EQ(clicks, 1);
  const UiHit h = events->hovered();
  EXPECT_TRUE(h.isUi);
  EXPECT_NEAR(h.worldPosition.z, 2, 1e-4);
  // The distance runs along the ray from the camera at the origin, about 2.04, and is not the
  // depth of 2.
  EXPECT_NEAR(h.distance, glm::length(Vec3(0.4f, 0.05f, 2)), 1e-3);
  click({c.x + 80, c.y});  // beside the button
  EXPECT_EQ(clicks, 1);
}

TEST_F(WorldCanvasTest, CanvasCameraAndBehindTheCamera) {
  // A canvas behind the camera is not hit.
  canvas->setPosition({0.3f, 0.1f, -2});
  // Turned together with the move, so the panel shows the back camera below the same side that the
  // main camera saw before.
  canvas->setEulerAngles({0, 180, 0});
  ui->updateLayout();
  EXPECT_FALSE(ui->screenCenterOf(*buttonNode));
  click({400, 300});
  EXPECT_EQ(clicks, 0);
  // Its own camera turned around sees it.
  Node* back = tw->createNode("Back Camera");
  back->setEulerAngles({0, 180, 0});
  // An explicit camera replaces the main one for both the projection and the click.
  canvas->getComponent<Canvas>()->worldCamera = back->ref();
  const Vec2 c = centreOf(buttonNode);
  click(c);
  EXPECT_EQ(clicks, 1);
}

TEST_F(WorldCanvasTest, XrRayClicksAndReportsOverUi) {
  const Vec3 origin(0.1f, -0.2f, 0.5f);
  const Vec3 target(0.4f, 0.05f, 2);
  // The direction is passed with its full length, not normalised. This first call only hovers; the
  // press and release that follow make the click.
  events->setRay(1, origin, target - origin, false);
  EXPECT_TRUE(events->isRayOverUi(1));
  events->setRay(1, origin, target - origin, true);
  events->setRay(1, origin, target - origin, false);
  EXPECT_EQ(clicks, 1);
  // Points away from the panel, so the same ray stops being over the UI.
  events->setRay(1, origin, Vec3(0, 0, -1), false);
  EXPECT_FALSE(events->isRayOverUi(1));
  events->removeRay(1);
}

TEST_F(WorldCanvasTest, XrRayDragsASlider) {
  // A slider along the panel's bottom: x -150 .. 150 canvas units, y -80.
  Node* s = makeRect(canvas, "Slider", {0, -80}, {300, 20});
  s->addComponent<UiImage>();
  auto* slider = s->addComponent<Slider>();
  tw.step();
  // Turns a place on the slider's middle line into a world point, using the canvas's position,
  // rotation and scale.
  auto pointAt = [&](float x) { return canvas->transformPoint({x, -80, 0}); };
  const Vec3 hand(0, 0, 0.5f);
  events->setRay(2, hand, pointAt(-75) - hand, false);
  events->setRay(2, hand, pointAt(-75) - hand, true);
  // -75 is 75 units from the left end of 300, hence 0.25; 90 is 240 units from it, hence 0.8.
  EXPECT_NEAR(slider->value, 0.25f, 1e-3);
  events->setRay(2, hand, pointAt(90) - hand, true);
  EXPECT_NEAR(slider->value, 0.8f, 1e-3);
  events->setRay(2, hand, pointAt(90) - hand, false);
  // The button's lower edge is at y = -70, right where the slider begins, so this also shows that
  // the drag did not reach it.
  EXPECT_EQ(clicks, 0);
}

TEST_F(WorldCanvasTest, SceneRayRunsOnlyWhenNoUiIsHit) {
  std::vector<std::string> log;
  Node* cube = tw->createNode("Cube");
  cube->addComponent<Recorder>(&log, "cube");
  int asked = 0;
  // Reports the cube for every ray, so only the UI's precedence can keep it out of the log.
  events->setSceneRaycast([&](const Ray& r) -> std::optional<SceneHit> {
    ++asked;
    SceneHit h;
    h.node = cube;
    h.distance = 5;
    h.point = r.at(5);
    return h;
  });
  const Vec2 onButton = centreOf(buttonNode);
  click(onButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(events->isPointerOverUi());
  // Compared with a count taken here, so the check covers only the click beside the panel.
  const int before = asked;
  // The panel lies right of and above the screen's centre, so the lower left corner misses it.
  click({50, 50});
  EXPECT_GT(asked, before);
  EXPECT_FALSE(events->isPointerOverUi());
  EXPECT_EQ(events->hovered().node, cube);
  EXPECT_EQ(log, (std::vector<std::string>{"cube:enter", "cube:down", "cube:init", "cube:up", "cube:click"}));
}

TEST_F(WorldCanvasTest, DrawListCarriesTheModelMatrixAndLayer) {
  canvas->setLayer(8);
  UiDrawList list;
  ui->buildDrawList(list);
  ASSERT_EQ(list.canvases.size(), 1u);
  const UiCanvasDraw& d = list.canvases[0];
  EXPECT_TRUE(d.worldSpace);
  EXPECT_EQ(d.layer, 8);
  // Position and scale travel in the matrix, which is why the vertices can stay in canvas units.
  EXPECT_EQ(d.model, canvas->worldMatrix());
  ASSERT_FALSE(d.batches.empty());
  // Vertices are canvas-local units: the button spans x 40..160, y -70..-30.
  Vec2 lo(INFINITY), hi(-INFINITY);
  for (const auto& v : d.batches[0].vertices) {
    lo = glm::min(lo, Vec2(v.position));
    hi = glm::max(hi, Vec2(v.position));
  }
  // Centre (100, -50) minus and plus half the size, (60, 20). The canvas has no image of its own,
  // so the first batch starts with the button.
  EXPECT_EQ(lo, Vec2(40, -70));
  EXPECT_EQ(hi, Vec2(160, -30));
}

}  // namespace
}  // namespace fp::test
