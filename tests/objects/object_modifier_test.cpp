// The desktop gizmo and its handles, and the undo stack of the learner's object edits.
#include <gtest/gtest.h>

#include "objects/axis_limiter.h"
#include "objects/object_modifier.h"
#include "platform/render/camera.h"
#include "platform/physics/rigidbody.h"
#include "tests/objects/objects_test_support.h"

namespace fp::test {
namespace {

// Runs the tests against the real gizmo instead of FakeGizmo. The settings given here replace the
// entries of the same name in ObjectsWorld::loadScene, so "objectModifier" points at the added
// "realGizmo" node. That node starts inactive, so a test that finds it active knows the activation
// switched it on.
struct GizmoWorld : ObjectsWorld {
  GizmoWorld()
      : ObjectsWorld({{"objectMenuPrefab", "template:ObjectMenu"},
                      {"objectModifier", "#realGizmo/ObjectModifier"},
                      {"selectedObjectModifier", "#realGizmo"}},
                     nlohmann::json::array({{{"id", "realGizmo"}, {"template", "ObjectModifier"}, {"active", false}}})) {}
  // The manager's reference is cast to the concrete class because the tests need members such as
  // Translate and the two pivots, which GizmoControl as FakeGizmo implements it doesn't offer.
  ObjectModifier& gizmo() { return *dynamic_cast<ObjectModifier*>(manager().objectModifier.get()); }
  Node& gizmoNode() { return *manager().selectedObjectModifier; }
  // The handle of an axis in the translation or the rotation pivot.
  AxisLimiter& handle(const char* pivot, const char* axis) {
    Node* n = gizmoNode().find(std::string(pivot) + "/" + axis);
    EXPECT_NE(n, nullptr) << pivot << "/" << axis;
    return *n->getComponent<AxisLimiter>();
  }
  Camera& camera() { return *tw->find("Main Camera")->getComponent<Camera>(); }
  Node* activate(Node* n) {
    // Raises the event on the grab component with an empty interactor, which is how the mouse is
    // told apart from a hand. Activating also makes the object the selection that DeleteSelection
    // and the Delete key work on.
    ObjectsWorld::grab(n).activated.invoke(ObjectsWorld::mouse());
    return n;
  }
  static PointerEvent at(Vec2 p) {
    PointerEvent e;
    e.position = p;
    return e;
  }
};

TEST(ObjectModifier, ActivatingWithTheMouseShowsTheGizmoOnTheObject) {
  GizmoWorld w;
  // The pose is away from the origin, so a gizmo that stayed where its template put it would fail
  // the distance check below.
  Node* box = w.activate(w.placeNow("Box", {1, 0.5f, 2}, {0, 30, 0}));
  EXPECT_EQ(w.gizmo().ObjectToModify(), box);
  EXPECT_TRUE(w.gizmoNode().activeSelf());
  EXPECT_NEAR(glm::length(w.gizmoNode().position() - box->position()), 0, 1e-5f);
  // Moving is the mode the gizmo opens in; SetToRotation switches the pivots over.
  EXPECT_TRUE(w.gizmo().TranslationPivot->activeSelf());
  EXPECT_FALSE(w.gizmo().RotationPivot->activeSelf());
}

// Dragged far off its axis, an X handle moves the gizmo and the object along the
// gizmo's own x axis only.
TEST(ObjectModifier, ATranslationHandleMovesAlongItsOneLocalAxisOnly) {
  GizmoWorld w;
  // The quarter turn separates local from world axes. A handle that used world x by mistake would
  // move the box along x, while the right answer lies along world z.
  Node* box = w.activate(w.placeNow("Box", {0, 0.5f, 0}, {0, 90, 0}));
  // Gravity doesn't move a kinematic body, so a change in the box's pose comes from the edit under
  // test.
  box->getComponent<Rigidbody>()->isKinematic = true;
  w.gizmoNode().setRotation(box->rotation());
  const Vec3 start = box->position();
  const Vec3 localX = box->rotation() * Vec3(1, 0, 0);  // world -z for a quarter turn
  AxisLimiter& x = w.handle("Translation", "X");
  // Hovering alone already puts the gizmo in dragging mode and lights the handle, before a drag
  // has picked an axis.
  x.onPointerEnter(GizmoWorld::at({0, 0}));
  EXPECT_TRUE(w.gizmo().inDraggingMode);
  EXPECT_TRUE(w.gizmo().isOverPivot);
  EXPECT_TRUE(x.materialActive);
  // The drag starts at the handle's own point on the screen, so the later offsets of 60 and 90
  // pixels are measured from there.
  const Vec3 s0 = w.camera().worldToScreenPoint(x.node()->position());
  x.onBeginDrag(GizmoWorld::at({s0.x, s0.y}));
  EXPECT_EQ(w.gizmo().axisSelection, AxisSelection::X);
  // Far up and to the side on the screen.
  x.onDrag(GizmoWorld::at({s0.x + 60, s0.y + 90}));
  const Vec3 moved = box->position() - start;
  // This check has to stand beside the cross product: a box that didn't move at all would give a
  // zero cross product too.
  EXPECT_GT(glm::length(moved), 0.01f);
  // localX has length 1, so the length of the cross product is the distance of the movement from
  // that axis. It is zero for movement either way along the axis.
  EXPECT_NEAR(glm::length(glm::cross(moved, localX)), 0, 1e-4f) << moved.x << " " << moved.y << " " << moved.z;
  EXPECT_NEAR(box->position().y, start.y, 1e-5f);
  // Ending the drag clears the axis and the dragging mode, but the hover state lasts until the
  // pointer leaves the handle.
  x.onEndDrag(GizmoWorld::at({s0.x + 60, s0.y + 90}));
  EXPECT_EQ(w.gizmo().axisSelection, AxisSelection::None);
  EXPECT_FALSE(w.gizmo().inDraggingMode);
  x.onPointerExit(GizmoWorld::at({0, 0}));
  EXPECT_FALSE(w.gizmo().isOverPivot);
  EXPECT_FALSE(x.materialActive);
}

TEST(ObjectModifier, TranslateWithAxisNoneMovesNothingButTheObjectTakesTheGizmosPose) {
  GizmoWorld w;
  Node* box = w.activate(w.placeNow("Box", {0, 0.5f, 0}));
  box->getComponent<Rigidbody>()->isKinematic = true;
  // Moves only the gizmo, so gizmo and box now stand 2 apart and the test can tell which of them
  // follows the other.
  w.gizmoNode().setPosition({2, 0.5f, 0});
  w.gizmo().LimitAxis(AxisSelection::None);
  // With no axis selected the offset of 9 on each axis is dropped, yet the call still copies the
  // gizmo's pose to the object: the box goes from x = 0 to x = 2, not to 11.
  w.gizmo().Translate({9, 9, 9});
  EXPECT_NEAR(glm::length(w.gizmoNode().position() - Vec3(2, 0.5f, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(box->position() - Vec3(2, 0.5f, 0)), 0, 1e-5f);
}

// A quarter circle counter-clockwise around a rotation handle raises the axis angle by
// 90 degrees from its value when the drag began.
TEST(ObjectModifier, AQuarterTurnOfThePointerAroundARotationHandleAddsNinetyDegrees) {
  // Starting at 0 can't tell adding the pointer's turn from simply taking it over. Starting at 30
  // can: the result must be 120, not 90.
  for (float startAngle : {0.0f, 30.0f}) {
    SCOPED_TRACE(startAngle);
    GizmoWorld w;
    Node* box = w.activate(w.placeNow("Box", {0, 0.5f, 0}, {0, startAngle, 0}));
    box->getComponent<Rigidbody>()->isKinematic = true;
    w.gizmoNode().setRotation(box->rotation());
    w.gizmo().SetToRotation();
    EXPECT_FALSE(w.gizmo().TranslationPivot->activeSelf());
    AxisLimiter& y = w.handle("Rotation", "Y");
    const Vec3 c3 = w.camera().worldToScreenPoint(y.node()->position());
    // The pointer's angle is measured around this screen point, so the positions below are offsets
    // from it.
    const Vec2 c{c3.x, c3.y};
    y.onBeginDrag(GizmoWorld::at(c + Vec2(80, 0)));
    // The handle remembers the axis angle from the start of the drag, and the pointer's turn is
    // added to that.
    EXPECT_NEAR(y.beginDragAngle, startAngle, 1e-3f);
    // The point is about (56.6, 56.6) from the centre, so still 80 pixels out, at 45 degrees. If
    // turns were summed per event from the start direction, 45 and then 90 would give 135 instead
    // of 90.
    y.onDrag(GizmoWorld::at(c + Vec2(80, 80) * 0.7071f));  // an eighth on the way
    y.onDrag(GizmoWorld::at(c + Vec2(0, 80)));            // a quarter, counter-clockwise
    EXPECT_NEAR(w.gizmo().GetAxisRotation(), startAngle + 90, 1e-2f);
    EXPECT_NEAR(box->eulerAngles().y, startAngle + 90, 1e-2f);
    EXPECT_NEAR(box->eulerAngles().x, 0, 1e-2f);
    y.onEndDrag(GizmoWorld::at(c + Vec2(0, 80)));
  }
}

TEST(ObjectModifier, SignedAnglesAreCounterClockwisePositive) {
  EXPECT_NEAR(AxisLimiter::signedAngle({1, 0}, {0, 1}), 90, 1e-4f);
  EXPECT_NEAR(AxisLimiter::signedAngle({0, 1}, {1, 0}), -90, 1e-4f);
  // The point lies just above the negative x axis, so the angle is about 179.994 and positive.
  // Just below the axis the sign would flip.
  EXPECT_NEAR(AxisLimiter::signedAngle({1, 0}, {-1, 0.0001f}), 180, 0.01f);
  // A zero vector has no direction; the result is exactly 0 rather than NaN, which would spread
  // into the rotation.
  EXPECT_EQ(AxisLimiter::signedAngle({0, 0}, {1, 0}), 0);
}

TEST(ObjectModifier, RotateTurnsAboutTheSelectedLocalAxis) {
  GizmoWorld w;
  w.activate(w.placeNow("Box", {0, 0.5f, 0}));
  w.gizmo().LimitAxis(AxisSelection::Z);
  w.gizmo().Rotate(45);
  EXPECT_NEAR(w.gizmoNode().localEulerAngles().z, 45, 1e-3f);
  // Without an axis Rotate leaves the 45 degrees as they are, and GetAxisRotation reports 0
  // instead of the angle of the axis used before.
  w.gizmo().LimitAxis(AxisSelection::None);
  w.gizmo().Rotate(45);
  EXPECT_NEAR(w.gizmoNode().localEulerAngles().z, 45, 1e-3f);
  EXPECT_EQ(w.gizmo().GetAxisRotation(), 0);
}

// ---------------------------------------------------------------- undo

TEST(ObjectHistory, UndoTakesBackEachOfTheFiveEdits) {
  // Each edit returns its own check, because the state to compare with is known only inside the
  // edit, before it changes anything. The loop below runs that check after Undo.
  struct Case {
    const char* what;
    // Makes the edit on the box (or a new object) and returns a check that it was undone.
    std::function<std::function<void()>(GizmoWorld&, Node*)> edit;
  };
  const std::vector<Case> cases = {
      {"move",
       [](GizmoWorld& w, Node* box) -> std::function<void()> {
         const Vec3 before = box->position();
         AxisLimiter& x = w.handle("Translation", "X");
         const Vec3 s = w.camera().worldToScreenPoint(x.node()->position());
         // Begin, drag and end together must leave one entry in the history; the loop checks for a
         // size of 1.
         x.onBeginDrag(GizmoWorld::at({s.x, s.y}));
         x.onDrag(GizmoWorld::at({s.x + 50, s.y}));
         x.onEndDrag(GizmoWorld::at({s.x + 50, s.y}));
         EXPECT_GT(glm::length(box->position() - before), 0.01f);
         return [box, before] { EXPECT_NEAR(glm::length(box->position() - before), 0, 1e-4f); };
       }},
      {"turn",
       [](GizmoWorld& w, Node* box) -> std::function<void()> {
         const Quat before = box->rotation();
         w.gizmo().SetToRotation();
         AxisLimiter& y = w.handle("Rotation", "Y");
         const Vec3 c3 = w.camera().worldToScreenPoint(y.node()->position());
         const Vec2 c{c3.x, c3.y};
         y.onBeginDrag(GizmoWorld::at(c + Vec2(80, 0)));
         y.onDrag(GizmoWorld::at(c + Vec2(0, 80)));
         y.onEndDrag(GizmoWorld::at(c + Vec2(0, 80)));
         // The absolute dot product of two unit rotations is the cosine of half the angle between
         // them: about 0.707 for a quarter turn and 1 for the same rotation. The absolute value is
         // needed because q and -q are the same rotation.
         EXPECT_LT(std::abs(glm::dot(box->rotation(), before)), 0.99f);
         return [box, before] { EXPECT_NEAR(std::abs(glm::dot(box->rotation(), before)), 1, 1e-5f); };
       }},
      {"colour",
       [](GizmoWorld& w, Node* box) -> std::function<void()> {
         const Color before = ObjectsWorld::view(box).GetColor();
         w.manager().ColorObject(box, {1, 0, 0, 1});
         EXPECT_EQ(ObjectsWorld::view(box).GetColor(), Color(1, 0, 0, 1));
         return [box, before] { EXPECT_EQ(ObjectsWorld::view(box).GetColor(), before); };
       }},
      {"spawn",
       [](GizmoWorld& w, Node*) -> std::function<void()> {
         Node* made = w.manager().SpawnKind(static_cast<int>(GeometryType::Sphere));
         EXPECT_NE(made, nullptr);
         // The box and the new sphere are counted at once, with no frame in between.
         EXPECT_EQ(w.manager().objectsInScene.size(), 2u);
         return [&w] {
           w.tw.step(1);
           EXPECT_EQ(w.manager().objectsInScene.size(), 1u);
         };
       }},
      {"delete",
       [](GizmoWorld& w, Node* box) -> std::function<void()> {
         const Vec3 pos = box->position();
         const Color col = ObjectsWorld::view(box).GetColor();
         w.manager().DeleteSelection();
         w.tw.step(1);
         EXPECT_TRUE(w.manager().objectsInScene.empty());
         // Keeps the position and colour by value, since the deleted box can no longer be read.
         // The world is held by reference, which works because the check runs while the loop's
         // world is still alive.
         return [&w, pos, col] {
           w.tw.step(1);
           ObjectManager& om = w.manager();
           ASSERT_EQ(om.objectsInScene.size(), 1u);
           Node* back = om.objectsInScene[0].get();
           EXPECT_EQ(ObjectsWorld::view(back).geometryType, GeometryType::Box);
           // Where it was, but for the one physics step it has fallen since.
           EXPECT_NEAR(glm::length(back->position() - pos), 0, 0.01f);
           EXPECT_EQ(ObjectsWorld::view(back).GetColor(), col);
         };
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh world, so its history starts empty and the single entry found below
    // belongs to that edit.
    GizmoWorld w;
    Node* box = w.activate(w.placeNow("Box", {0, 0.5f, 0}));
    box->getComponent<Rigidbody>()->isKinematic = true;
    auto undone = c.edit(w, box);
    EXPECT_EQ(w.manager().history().size(), 1u);
    EXPECT_TRUE(w.manager().Undo());
    undone();
    EXPECT_FALSE(w.manager().Undo());  // nothing more to take back
  }
}

TEST(ObjectHistory, KeepsTheLastTenEditsAndAnObjectBroughtBackTakesItsPlaceInOlderOnes) {
  GizmoWorld w;
  Node* box = w.activate(w.placeNow("Box", {0, 0.5f, 0}));
  ObjectManager& om = w.manager();
  // Red runs from 0 in steps of 0.05 up to 0.55. Twelve changes go in and ten stay, so the two
  // oldest are dropped.
  for (int i = 0; i < 12; ++i) om.ColorObject(box, {0.05f * static_cast<float>(i), 0, 0, 1});
  EXPECT_EQ(om.history().size(), 10u);
  // Records a pose the box was never in, so undoing this entry visibly sends the object to (5,
  // 0.5, 5).
  om.recordPose(box, {5, 0.5f, 5}, Quat(1, 0, 0, 0));
  om.DeleteObject(box);
  w.tw.step(1);
  ASSERT_TRUE(om.Undo());  // the delete
  w.tw.step(1);
  ASSERT_EQ(om.objectsInScene.size(), 1u);
  // The object brought back is a new node, and the old box pointer must not be used from here on.
  // The older entries were recorded for the old box and have to act on this one.
  Node* back = om.objectsInScene[0].get();
  ASSERT_TRUE(om.Undo());  // the move, now of the copy brought back
  EXPECT_NEAR(glm::length(back->position() - Vec3(5, 0.5f, 5)), 0, 1e-4f);
  ASSERT_TRUE(om.Undo());  // the last colour change
  // The last change went from 0.50 (i = 10) to 0.55 (i = 11), so undoing it gives 0.50.
  EXPECT_NEAR(ObjectsWorld::view(back).GetColor().r, 0.50f, 1e-5f);
}

}  // namespace
}  // namespace fp::test

namespace fp::test {
namespace {

TEST(ObjectHistory, DeleteAndCtrlZOnTheKeyboardDeleteTheSelectedObjectAndBringItBack) {
  GizmoWorld w;
  Node* box = w.activate(w.placeNow("Box", {0, 0.5f, 0}));
  ObjectManager& om = w.manager();
  // All keys go down before the frame runs, so Ctrl and Z are seen held together. The second frame
  // shows them released, so the next tap counts as a new press.
  auto tap = [&](std::initializer_list<Key> keys) {
    for (Key k : keys) w.input->simulated().key(k, true);
    w.tw.step(1);
    for (Key k : keys) w.input->simulated().key(k, false);
    w.tw.step(1);
  };
  // A Ref turns false once its node is gone, so it can be tested after the delete, when the raw
  // pointer can't be.
  const Ref<Node> watch = box->ref();
  tap({Key::Delete});
  EXPECT_FALSE(watch);
  EXPECT_TRUE(om.objectsInScene.empty());
  EXPECT_FALSE(om.objectMenu);
  tap({Key::Z});  // Z alone undoes nothing
  EXPECT_TRUE(om.objectsInScene.empty());
  tap({Key::LeftCtrl, Key::Z});
  ASSERT_EQ(om.objectsInScene.size(), 1u);
  EXPECT_EQ(ObjectsWorld::view(om.objectsInScene[0].get()).geometryType, GeometryType::Box);
  // Undo uses up its entry, and bringing the object back isn't recorded as a new edit.
  EXPECT_EQ(om.history().size(), 0u);
}

}  // namespace
}  // namespace fp::test
