/*
 * Feeds drag and zoom callbacks straight into the mover and checks what happens to the node
 * selected in the object manager. A drag needs a Started call, which fixes the starting point
 * while an object is under the pointer, and then Performed calls, which turn the selected object
 * by the arc between the starting point and the current one. Zoom depends on the length of the
 * last frame, so the world must be stepped before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "characters/mover_2d.h"
#include "objects/object_manager.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// The same two-component value carries a screen position in pixels for a drag and the scroll
// amount for a zoom.
InputCallbackContext at(InputActionPhase phase, Vec2 v) {
  InputCallbackContext c;
  c.phase = phase;
  c.value = InputValue::vec2(v);
  return c;
}

// A camera at the origin looking along +z on a 320 × 240 screen, an object manager, and a
// cube inside a holder node.
struct FlatView {
  TestWorld tw;
  Camera* cam = nullptr;
  ObjectManager* om = nullptr;
  Mover2D* mover = nullptr;
  Node* holder = nullptr;
  Node* cube = nullptr;

  FlatView() {
    tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(320, 240)));
    Node* camNode = tw->createNode("Camera");
    // The mover gets no camera reference here; the tag marks this camera as the main one.
    camNode->setTag("MainCamera");
    cam = camNode->addComponent<Camera>();
    Node* managers = tw->createNode("Managers");
    om = managers->addComponent<ObjectManager>();
    mover = managers->addComponent<Mover2D>();
    mover->objectManager = om->refAs<ObjectManager>();
    holder = tw->createNode("Holder");
    holder->setPosition({0, 0, 10});
    cube = tw->createNode("Cube", holder);
    // The cube has its own offset inside the holder, so a change to the parent can be told apart
    // from a change to the cube.
    cube->setLocalPosition({0, 0, 2});
    // The components go through one frame before a callback reaches them.
    tw.step(1);
  }
  // Sets both the selection and the object under the pointer, since a drag needs the two together;
  // null clears both. Tests that want only one of them write that field themselves.
  void select(Node* n) {
    om->selectedObject = n ? n->ref() : Ref<Node>();
    om->objectUnderMousepointer = n ? n->ref() : Ref<Node>();
  }
  void drag(Vec2 from, Vec2 to) {
    // Both phases go to the same method, and the order matters: Started records where the drag
    // begins, Performed turns the object relative to it.
    mover->OnDragBegin(at(InputActionPhase::Started, from));
    mover->OnDragBegin(at(InputActionPhase::Performed, to));
  }
};

// For a unit quaternion, a w of 1 or -1 leaves nothing for x, y and z, so both signs mean no
// rotation.
bool isIdentity(const Quat& q) { return std::fabs(std::fabs(q.w) - 1) < 1e-5f; }

TEST(Mover2D, DragTurnsTheSelectedObjectItselfNotItsParent) {
  FlatView v;
  v.select(v.cube);
  v.drag({160, 120}, {240, 120});
  EXPECT_TRUE(isIdentity(v.holder->rotation())) << "the parent stays as it was";
  EXPECT_FALSE(isIdentity(v.cube->rotation())) << "the selected object turns";
  // The drag's start is the screen centre, 100 in front: (0, 0, 100). The object turns
  // its forward onto the direction of the point now under the mouse.
  EXPECT_NEAR(v.mover->worldBeginPosition.x, 0, 1e-3f);
  EXPECT_NEAR(v.mover->worldBeginPosition.z, 100, 1e-3f);
  EXPECT_GT(v.mover->worldMousePosition.x, 1) << "right on the screen is right in the world";
  // The cube had no rotation before the drag, so its forward afterwards is exactly the direction
  // it was turned to.
  const Vec3 f = v.cube->rotation() * kForward;
  const Vec3 want = glm::normalize(v.mover->worldMousePosition);
  EXPECT_NEAR(f.x, want.x, 1e-4f);
  EXPECT_NEAR(f.y, want.y, 1e-4f);
  EXPECT_NEAR(f.z, want.z, 1e-4f);
  EXPECT_EQ(v.mover->dragBegin, Vec2(160, 120));
  EXPECT_EQ(v.mover->mousePosition, Vec2(240, 120));
}

TEST(Mover2D, DragStartsFromTheRotationTheObjectHad) {
  FlatView v;
  v.cube->setRotation(quatFromEuler({0, 30, 0}));
  v.select(v.cube);
  v.drag({160, 120}, {160, 120});
  EXPECT_NEAR(v.cube->eulerAngles().y, 30, 1e-3f) << "no mouse move, no turn";
  const Quat start = v.cube->rotation();
  // There is no new Started call, so this move is still measured from (160, 120) and from the
  // rotation held when the drag began.
  v.mover->OnDragBegin(at(InputActionPhase::Performed, {200, 160}));
  EXPECT_GT(std::fabs(glm::dot(v.cube->rotation(),
                               start * Mover2D::fromToRotation(v.mover->worldBeginPosition, v.mover->worldMousePosition))),
            0.99999f);
}

TEST(Mover2D, NothingSelectedNothingTurns) {
  FlatView v;
  // Only the object under the pointer is set; the selection stays empty.
  v.om->objectUnderMousepointer = v.cube->ref();
  v.drag({160, 120}, {240, 120});
  EXPECT_TRUE(isIdentity(v.cube->rotation()));
  EXPECT_TRUE(isIdentity(v.holder->rotation()));
}

TEST(Mover2D, DragThatBeganOverNothingDoesNotTurn) {
  FlatView v;
  // The reverse case: there is a selection, but nothing was under the pointer when the drag
  // started.
  v.om->selectedObject = v.cube->ref();
  v.drag({160, 120}, {240, 120});
  EXPECT_TRUE(isIdentity(v.cube->rotation())) << "no object was under the pointer at the start";
}

TEST(Mover2D, ZoomPushesTheSelectedObjectAlongItsLocalZ) {
  FlatView v;
  v.select(v.cube);
  // This sets the frame time of 0.02 that the zoom multiplies by; the fixture's own step used the
  // default length.
  v.tw.step(1, 0.02);
  v.mover->OnZoom(at(InputActionPhase::Performed, {0, 2}));
  // 10 × y × frame time = 10 × 2 × 0.02.
  EXPECT_NEAR(v.cube->localPosition().z, 2.4f, 1e-5f);
  EXPECT_EQ(v.holder->position(), Vec3(0, 0, 10)) << "the parent stays";
  v.mover->OnZoom(at(InputActionPhase::Started, {0, 2}));
  EXPECT_NEAR(v.cube->localPosition().z, 2.4f, 1e-5f) << "only a performed zoom moves";
  v.select(nullptr);
  v.mover->OnZoom(at(InputActionPhase::Performed, {0, 2}));
  EXPECT_NEAR(v.cube->localPosition().z, 2.4f, 1e-5f);
}

TEST(Mover2D, FromToRotationTurnsOneDirectionIntoTheOther) {
  // The pairs cover a quarter turn, vectors of unequal length, and two opposite directions, where
  // the cross product is zero and gives no axis to turn about.
  const Vec3 cases[][2] = {{{0, 0, 1}, {1, 0, 0}}, {{0, 0, 5}, {0, 3, 3}}, {{1, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, -2, 0}}};
  for (auto& c : cases) {
    const Vec3 r = Mover2D::fromToRotation(c[0], c[1]) * glm::normalize(c[0]);
    const Vec3 want = glm::normalize(c[1]);
    EXPECT_NEAR(glm::length(r - want), 0, 1e-5f);
  }
  // A zero vector has no direction, so the result is no rotation instead of a division by zero.
  EXPECT_TRUE(isIdentity(Mover2D::fromToRotation({0, 0, 0}, {1, 0, 0})));
}

}  // namespace
}  // namespace fp::test
