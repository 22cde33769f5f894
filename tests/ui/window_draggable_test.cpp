// Dragging a window by its frame: on desktop the window follows the pointer and comes
// to the top; in the headset nothing moves.
#include <gtest/gtest.h>

#include "frame/global_variables.h"
#include "platform/ui/ui_image.h"
#include "tests/platform/ui/ui_fixture.h"
#include "ui/window_draggable.h"

namespace fp::test {
namespace {

// Builds a window with a frame and a body, puts WindowDraggable on the frame and drags it with
// pointer events. Each test sets GlobalVariables::isXR before build(), because build() already
// steps the world with the component in place. TearDown resets the globals, which are static and
// would otherwise carry over into later tests.
struct DraggableFixture : UiFixture {
  Node* canvas = nullptr;
  Node* window = nullptr;
  Node* frame = nullptr;
  Node* other = nullptr;
  WindowDraggable* drag = nullptr;

  void build() {
    canvas = makeCanvas();
    window = makeRect(canvas, "Window", {0, 0}, {300, 200});
    // The frame covers heights 60 to 100 above the window's centre and the body -100 to 60, so
    // they only touch and a press on the frame's centre cannot land on the body.
    frame = makeRect(window, "Frame", {0, 80}, {300, 40});
    frame->addComponent<UiImage>();
    other = makeRect(window, "Body", {0, -20}, {300, 160});
    other->addComponent<UiImage>();
    drag = frame->addComponent<WindowDraggable>();
    tw.step();
  }

  // Presses on the frame's centre, moves by `by` and lets go.
  void dragFrame(Vec2 by) {
    const Vec2 p = centreOf(frame);
    events->mouseMove(p);
    events->mouseButton(PointerButton::Left, true);
    // The way is split in two, so the window has to add up its moves: {40, -30} arrives as {20,
    // -15} twice.
    events->mouseMove(p + by * 0.5f);
    events->mouseMove(p + by);
    events->mouseButton(PointerButton::Left, false);
  }

  void TearDown() override { GlobalVariables::reset(); }
};

TEST_F(DraggableFixture, OnTheDesktopTheWindowFollowsThePointerAndComesToTheTop) {
  GlobalVariables::isXR = false;
  build();
  EXPECT_EQ(drag->windowParent.get(), window) << "the frame's parent by default";
  EXPECT_EQ(frame->siblingIndex(), 0);
  const Vec3 before = window->position();
  dragFrame({40, -30});
  const Vec3 after = window->position();
  EXPECT_NEAR(after.x - before.x, 40, 1e-3);
  EXPECT_NEAR(after.y - before.y, -30, 1e-3);
  EXPECT_EQ(frame->siblingIndex(), 1) << "drawn after its siblings";
  // The step lets the layout run again, which would undo a move that the layout does not know of.
  tw.step();
  EXPECT_NEAR(window->position().x - before.x, 40, 1e-3) << "the layout keeps the move";
}

TEST_F(DraggableFixture, AnotherNodeCanBeTheOneMoved) {
  GlobalVariables::isXR = false;
  canvas = makeCanvas();
  Node* target = makeRect(canvas, "Target", {0, 0}, {10, 10});
  // build() makes a second canvas and overwrites `canvas`; the target stays on the first one.
  build();
  drag->windowParent = target->ref();
  const Vec3 w0 = window->position(), t0 = target->position();
  dragFrame({20, 10});
  EXPECT_NEAR(target->position().x - t0.x, 20, 1e-3);
  EXPECT_NEAR(window->position().x - w0.x, 0, 1e-3);
}

TEST_F(DraggableFixture, InTheHeadsetItRemovesItselfAndNothingMoves) {
  GlobalVariables::isXR = true;
  build();
  const Vec3 before = window->position();
  dragFrame({40, -30});
  // Compared exactly, since here not even a rounding difference is expected.
  EXPECT_EQ(window->position(), before);
  EXPECT_EQ(frame->siblingIndex(), 0);
  tw.step();
  EXPECT_EQ(frame->getComponent<WindowDraggable>(), nullptr) << "the component is gone";
}

TEST_F(DraggableFixture, DragsBeforeItFirstBecameActiveDoNothingInTheHeadset) {
  GlobalVariables::isXR = true;
  canvas = makeCanvas();
  Node* w = makeRect(canvas, "W", {0, 0}, {100, 100});
  auto* d = w->addComponent<WindowDraggable>();
  // Set by hand so that there is a node to move; if the handlers acted, it would shift by the
  // event's (5, 5).
  d->windowParent = w->ref();
  const Vec3 before = w->position();
  PointerEvent e;
  e.delta = {5, 5};
  d->onBeginDrag(e);
  d->onDrag(e);
  EXPECT_EQ(w->position(), before);
}

}  // namespace
}  // namespace fp::test
