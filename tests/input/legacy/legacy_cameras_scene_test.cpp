// The scene of the older cameras, as the course ships it: it loads in every device mode,
// and on the desktop the mouse turns, drags and zooms the main rig through the player
// input, C shows the top view and the wheel zooms it, I opens the inventory, the button
// switches the projection, and the keyboard camera answers its keys.
#include <gtest/gtest.h>

#include "input/legacy/camera_controller.h"
#include "input/legacy/input_manager.h"
#include "input/legacy/movecam_old.h"
#include "objects/inventory.h"
#include "input/legacy/ortho_cam.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"
#include "tests/input/legacy/legacy_test_support.h"

namespace fp::test {
namespace {

// Each device mode gets its own world, since the mode is fixed when the world is built. Five
// frames run before the checks, so warnings raised in the first updates are counted too. The
// starting state is the perspective label with the top view's plane hidden, and the later tests
// toggle away from it.
TEST(LegacyCamerasScene, LoadsInEveryDeviceModeWithItsThreeActionsWired) {
  for (MyDeviceType mode : {MyDeviceType::XR, MyDeviceType::Desktop, MyDeviceType::Mobile}) {
    SCOPED_TRACE(static_cast<int>(mode));
    LegacyWorld w(mode);
    w.loadScene("legacy_cameras");
    w.step(5);
    EXPECT_EQ(w.tw.warnings(""), 0u);
    EXPECT_EQ(w.get<InputManager>("Input Manager")->boundActions(), 3);
    ASSERT_TRUE(w.get<CameraController>("Legacy Rig")->camera());
    EXPECT_TRUE(w.find("Legacy Rig")->activeInHierarchy());
    EXPECT_EQ(w.get<UiText>("Legacy UI/Projection Button/Label")->text, "Zentralperspektive");
    EXPECT_FALSE(w.find("Ortho Switch/Orthoplane")->activeSelf());
  }
}

// A loaded scene with the mouse already at a known point. The step after the move uses up that
// first jump, so it does not count as part of a test's own movement.
struct Desk {
  LegacyWorld w;
  CameraController* cc = nullptr;
  Desk() {
    w.loadScene("legacy_cameras");
    cc = w.get<CameraController>("Legacy Rig");
    w.dev().mouseMove(Vec2(400, 400));
    w.step();
  }
  // Press, moves and release each get a frame of their own, so the button is already held when the
  // first movement arrives. The offset applies per frame: (10, 0) over the default 5 frames moves
  // the mouse 50 in all.
  void drag(MouseButton b, Vec2 by, int frames = 5) {
    w.dev().mouseButton(b, true);
    w.step();
    for (int i = 0; i < frames; ++i) {
      w.dev().mouseMoveBy(by);
      w.step();
    }
    w.dev().mouseButton(b, false);
    w.step();
  }
};

TEST(LegacyCamerasScene, TheRightButtonTurnsTheMainRigAndTheTurnStopsWithTheMouse) {
  Desk d;
  const float h0 = d.cc->heading(), p0 = d.cc->pitch();
  d.w.dev().mouseButton(MouseButton::Right, true);
  d.w.step();
  for (int i = 0; i < 5; ++i) {
    // A negative y raises the pitch, tilting the view further down, while a positive x raises the
    // heading.
    d.w.dev().mouseMoveBy(Vec2(20, -10));
    d.w.step();
  }
  EXPECT_GT(d.cc->heading(), h0 + 1);
  EXPECT_GT(d.cc->pitch(), p0 + 0.5f);
  // The mouse stands still with the button held: the rig stops turning.
  d.w.step();
  // Sampled one frame after the last movement, once the turn has had a frame to end. If the last
  // delta were kept while the button is held, the ten frames that follow would go on turning the
  // rig.
  const float h1 = d.cc->heading();
  d.w.step(10);
  EXPECT_FLOAT_EQ(d.cc->heading(), h1);
  d.w.dev().mouseButton(MouseButton::Right, false);
  d.w.step();
  // Moving without the button turns nothing.
  d.w.dev().mouseMoveBy(Vec2(50, 0));
  d.w.step(3);
  EXPECT_FLOAT_EQ(d.cc->heading(), h1);
}

TEST(LegacyCamerasScene, TheLeftButtonDragsTheRigAndTheWheelChangesTheDistance) {
  Desk d;
  Node* rig = d.w.find("Legacy Rig");
  const Vec3 start = rig->position();
  d.drag(MouseButton::Left, Vec2(10, 0));
  // The rig glides after its target, covering 8 % of the remaining way per 0.02 s frame. After 100
  // frames less than a thousandth of the way is left, so the drag shows nearly in full.
  d.w.step(100);
  EXPECT_GT(rig->position().x, start.x + 0.5f) << "dragged to the right";
  EXPECT_NEAR(rig->position().y, start.y, 1e-5f);
  const float z0 = d.cc->CurrentZoom();
  d.w.dev().scroll(1);
  d.w.step();
  EXPECT_FLOAT_EQ(d.cc->CurrentZoom(), z0 - 1);
  // Thirty more notches of 1 each would carry the distance far past zero, so the value can only
  // end at 3 by being stopped at the bound.
  for (int i = 0; i < 30; ++i) {
    d.w.dev().scroll(1);
    d.w.step();
  }
  EXPECT_FLOAT_EQ(d.cc->CurrentZoom(), 3) << "the scene's near bound, given as ZoomMax";
}

TEST(LegacyCamerasScene, CShowsTheTopViewTheWheelZoomsItAndIOpensTheInventory) {
  Desk d;
  auto* oc = d.w.get<orthoCam>("Ortho Switch");
  auto* top = d.w.get<Camera>("Ortho Switch/Orthoplane/Top Camera");
  d.w.tap(Key::C);
  EXPECT_TRUE(oc->isOrthographic());
  EXPECT_TRUE(d.w.find("Ortho Switch/Orthoplane")->activeInHierarchy());
  // The size is read after the view is shown and serves both checks: one notch while visible takes
  // off 1, and a further notch while hidden must leave it at that same reduced value.
  const float size = top->orthographicSize;
  d.w.dev().scroll(-1);
  d.w.step();
  EXPECT_FLOAT_EQ(top->orthographicSize, size - 1);
  d.w.tap(Key::C);
  EXPECT_FALSE(d.w.find("Ortho Switch/Orthoplane")->activeSelf());
  d.w.dev().scroll(-1);
  d.w.step();
  EXPECT_FLOAT_EQ(oc->orthographicSize(), size - 1) << "not zoomed while hidden";

  auto* im = d.w.get<InputManager>("Input Manager");
  auto* inv = d.w.get<Inventory>("Windows/Inventory Window");
  ASSERT_TRUE(inv);
  EXPECT_FALSE(inv->isVisible);
  d.w.tap(Key::I);
  EXPECT_TRUE(im->isActive);
  EXPECT_TRUE(inv->isVisible);
  // Opening fills the grid and closing empties it again, so the item list changes together with
  // the visible flag.
  EXPECT_FALSE(inv->InventoryItems.empty());
  d.w.tap(Key::I);
  EXPECT_FALSE(im->isActive);
  EXPECT_FALSE(inv->isVisible);
  EXPECT_TRUE(inv->InventoryItems.empty());
}

TEST(LegacyCamerasScene, TheButtonSwitchesTheProjectionAndTheKeyboardCameraTakesItsKeys) {
  Desk d;
  auto* main = d.w.get<Camera>("Legacy Rig/Heading/Pitch/Legacy Camera");
  auto* label = d.w.get<UiText>("Legacy UI/Projection Button/Label");
  // Pressing the button twice goes to the parallel view and back, so the main camera is in
  // perspective again before the keyboard camera is tried. The later check that it stayed so
  // depends on this.
  d.w.get<Button>("Legacy UI/Projection Button")->Press();
  EXPECT_TRUE(main->orthographic);
  EXPECT_FLOAT_EQ(main->orthographicSize, 3);
  EXPECT_EQ(label->text, "Parallelperspektive");
  d.w.get<Button>("Legacy UI/Projection Button")->Press();
  EXPECT_FALSE(main->orthographic);
  EXPECT_EQ(label->text, "Zentralperspektive");

  auto* mc = d.w.get<movecam_old>("Old Rig");
  auto* old = d.w.get<Camera>("Old Rig/Heading/Pitch/Old Camera");
  d.w.tap(Key::F2);
  EXPECT_EQ(mc->cameraView, movecam_old::CameraView::top);
  EXPECT_TRUE(old->orthographic);
  EXPECT_FALSE(main->orthographic) << "the main view is not the keyboard camera's";
  d.w.tap(Key::F1);
  EXPECT_FALSE(old->orthographic);
  d.w.tap(Key::Tab);
  EXPECT_EQ(d.w.get<UiText>("Legacy UI/Rotation Button/Label")->text, "Globale Rotation (tab)");
  // Space is held across a step instead of tapped, because the move mode display is on only while
  // the key is down and has to be seen before the release.
  d.w.dev().key(Key::Space, true);
  d.w.step();
  EXPECT_TRUE(d.w.find("Legacy UI/Move Mode")->activeSelf());
  d.w.dev().key(Key::Space, false);
  d.w.step();
  EXPECT_FALSE(d.w.find("Legacy UI/Move Mode")->activeSelf());
}

}  // namespace
}  // namespace fp::test
