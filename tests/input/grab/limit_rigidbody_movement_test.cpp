// The lever on a rig built in code: the right hand's ray takes the handle through a grab
// interactable that does not move it, and the hand's rise since the grab lifts it between
// its limits; the bar stretches with it, and it fires once per pull.
#include <algorithm>
#include <string>
#include <vector>

#include "input/grab/limit_rigidbody_movement.h"
#include "lessons/conditions/scale_object_condition.h"
#include "tests/platform/xr/xr_fixture.h"

namespace fp::test {
namespace {

class Lever : public XrTest {
 protected:
  void SetUp() override {
    w.step();
    grabY = hand->position().y;
    // The handle straight ahead of the hand, so its ray rests on it; the bar and its
    // reference stand half a metre below.
    const Vec3 at = hand->position() + Vec3(0, 0, 2);
    Node* base = w->createNode("Lever");
    base->setPosition(at - Vec3(0, 0.5f, 0));
    pos0 = w->createNode("Pos0", base);
    bar = w->createNode("Bar", base);
    handle = w->createNode("Handle", base);
    handle->setPosition(at);
    box = handle->addComponent<BoxCollider>();
    box->size = Vec3(0.2f);
    auto* rb = handle->addComponent<Rigidbody>();
    rb->useGravity = false;
    rb->isKinematic = true;
    grab = handle->addComponent<XRGrabInteractable>();
    grab->trackPosition = false;
    grab->trackRotation = false;
    grab->throwOnDetach = false;
    lever = handle->addComponent<LimitRigidbodyMovement>();
    lever->rigidbody = rb->refAs<Rigidbody>();
    lever->Bar = bar->ref();
    lever->pos0 = pos0->ref();
    lever->collider = box->refAs<Collider>();
    lever->triggerReached.addListener([this] { ++fired; });
    // By reference to the lever, not to the fixture: the world's teardown still lets go.
    const Ref<LimitRigidbodyMovement> l = lever->refAs<LimitRigidbodyMovement>();
    grab->selectEntered.addListener([l](InteractionEvent e) {
      if (auto* p = l.get()) p->SelectEntered(e);
    });
    grab->selectExited.addListener([l](InteractionEvent e) {
      if (auto* p = l.get()) p->SelectExited(e);
    });
    w.step();
    startY = handle->position().y;
  }

  // The hand `rise` metres above where the test started, for one frame.
  void handAt(float rise) {
    aim({0, 1 + rise, 0}, {0, 0, 1});
    w.step();
  }
  void press(bool down) {
    input->state.select = down;
    w.step();
  }
  float height() const { return handle->position().y - startY; }

  float grabY = 0, startY = 0;
  int fired = 0;
  Node *pos0 = nullptr, *bar = nullptr, *handle = nullptr;
  BoxCollider* box = nullptr;
  XRGrabInteractable* grab = nullptr;
  LimitRigidbodyMovement* lever = nullptr;
};

TEST_F(Lever, TheHandsRiseOfFiveCentimetresAFrameRaisesItAsMuchUntilItsTop) {
  EXPECT_NEAR(lever->StartY, startY, 1e-5f);
  press(true);
  ASSERT_TRUE(grab->isSelected()) << "the ray holds the handle";
  ASSERT_TRUE(lever->isUpdating);
  for (int k = 1; k <= 30; ++k) {
    handAt(0.05f * k);
    EXPECT_NEAR(height(), std::min(0.05f * k, lever->MaxY), 1e-4f) << "frame " << k;
  }
  // The height follows the hand's rise since the grab: down again, it comes down, and a
  // hand that stays still holds it still.
  handAt(0.5f);
  EXPECT_NEAR(height(), 0.5f, 1e-4f);
  for (int k = 0; k < 10; ++k) handAt(0.5f);
  EXPECT_NEAR(height(), 0.5f, 1e-4f) << "a still hand holds the lever still";
  EXPECT_NEAR(handle->position().x, hand->position().x, 1e-4f) << "x and z stay";
  EXPECT_NEAR(handle->position().z, hand->position().z + 2, 1e-4f);
}

TEST_F(Lever, ItStaysBetweenItsLimits) {
  struct Case {
    float minY, maxY, rise, expected;
  };
  const Case cases[] = {
      {0, 1, -0.3f, 0},          // not below the start
      {-0.2f, 1, -0.5f, -0.2f},  // down to a limit below the start
      {0, 1, 2.0f, 1},           // not above the top
      {0, 0.4f, 0.3f, 0.3f},     // between them it follows
      {0, 0.4f, 0.9f, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "MinY " << c.minY << " MaxY " << c.maxY << " rise " << c.rise);
    press(false);
    handAt(0);
    handle->setPosition({handle->position().x, startY, handle->position().z});
    lever->MinY = c.minY;
    lever->MaxY = c.maxY;
    press(true);
    handAt(c.rise);
    handAt(c.rise);
    EXPECT_NEAR(height(), c.expected, 1e-4f);
  }
}

TEST_F(Lever, ItFiresOncePerPull) {
  // A hand path: the hand's rise since the last grab, frame by frame; "up" lets go,
  // "down" puts the hand level with the handle and grabs again.
  struct Case {
    std::vector<std::string> path;
    int fires;
  };
  const Case cases[] = {
      {{"0.5", "0.96", "1", "1", "1", "1"}, 1},  // held at the top: once
      {{"0.9", "0.95"}, 0},                      // up to the trigger is not past it
      {{"1", "0.5", "1"}, 2},                    // back below and up again
      {{"1", "0.96", "1"}, 1},                   // never below the trigger
      {{"1", "up", "down", "0.3"}, 2},           // let go at the top: the new pull fires
      {{"0.6", "up", "down", "0.4", "0.4"}, 1},  // two pulls that add up
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& s : c.path) trace += s + " ";
    SCOPED_TRACE(trace);
    press(false);
    handAt(0);
    handle->setPosition({handle->position().x, startY, handle->position().z});
    fired = 0;
    lever->timesReached = 0;
    press(true);
    float grabbedAt = 0;
    for (const auto& s : c.path) {
      if (s == "up") {
        press(false);
      } else if (s == "down") {
        grabbedAt = height();
        handAt(grabbedAt);
        press(true);
        ASSERT_TRUE(grab->isSelected());
      } else {
        handAt(grabbedAt + std::stof(s));
      }
      // The collider is off exactly while the pull has fired.
      EXPECT_EQ(box->enabled(), !lever->fired) << s;
    }
    EXPECT_EQ(fired, c.fires);
    EXPECT_EQ(lever->timesReached, c.fires);
    press(false);
    EXPECT_TRUE(box->enabled()) << "letting go switches the collider back on";
    EXPECT_FALSE(lever->fired);
  }
}

TEST_F(Lever, TheBarShowsThePull) {
  EXPECT_NEAR(lever->barStartSize, 0.5f, 1e-5f);
  press(true);
  for (float rise : {0.25f, 0.5f, 1.0f, 0.0f}) {
    handAt(rise);
    const Vec3 s = bar->localScale();
    EXPECT_NEAR(s.y, (0.5f + rise) / 0.5f, 1e-4f) << rise;
    EXPECT_EQ(s.x, 1);
    EXPECT_EQ(s.z, 1);
  }
}

TEST_F(Lever, ABarWithoutALengthKeepsItsSize) {
  Node* n = w->createNode("Short Lever");
  n->setPosition(handle->position() + Vec3(1, 0, 0));
  auto* rb = n->addComponent<Rigidbody>();
  rb->isKinematic = true;
  Node* shortBar = w->createNode("Short Bar", n);
  auto* flat = n->addComponent<LimitRigidbodyMovement>();
  flat->rigidbody = rb->refAs<Rigidbody>();
  flat->Bar = shortBar->ref();
  flat->pos0 = n->ref();  // the reference is the body itself
  w.step();
  EXPECT_EQ(w.warnings("the bar keeps its size"), 1u);
  InteractionEvent e;
  e.interactor = ray->refAs<XRBaseInteractor>();
  flat->SelectEntered(e);
  handAt(0.4f);
  EXPECT_NEAR(n->position().y, startY + 0.4f, 1e-4f) << "the lever still moves";
  EXPECT_EQ(shortBar->localScale(), Vec3(1));
}

TEST_F(Lever, OnlyItsOwnHandEndsThePullAndThePointerStartsNone) {
  // The desktop pointer's select has no hand to follow.
  InteractionEvent pointer;
  pointer.interactable = grab->refAs<XRBaseInteractable>();
  lever->SelectEntered(pointer);
  EXPECT_FALSE(lever->isUpdating);
  press(true);
  lever->SelectExited(pointer);
  EXPECT_TRUE(lever->isUpdating) << "a select exit of someone else";
  handAt(0.3f);
  EXPECT_NEAR(height(), 0.3f, 1e-4f);
  press(false);
  EXPECT_FALSE(lever->isUpdating);
  handAt(0.6f);
  EXPECT_NEAR(height(), 0.3f, 1e-4f) << "let go, it stays";
}

TEST_F(Lever, TheLessonsPullTaskIsDoneWhenItFires) {
  auto* task = w->createNode("Task")->addComponent<ScaleObjectCondition>();
  task->limitRigidbodyMovement = lever->refAs<Component>();
  std::vector<bool> reports;
  task->Init([&](bool done) { reports.push_back(done); });
  press(true);
  handAt(0.5f);
  EXPECT_TRUE(reports.empty());
  handAt(1.0f);
  handAt(1.0f);
  EXPECT_EQ(reports, std::vector<bool>{true});
  task->StopListening();
  handAt(0.5f);
  handAt(1.0f);
  EXPECT_EQ(reports.size(), 1u) << "stopped listening";
  EXPECT_EQ(fired, 2);
}

TEST_F(Lever, WithoutABodyItWarnsAndDoesNothing) {
  Node* n = w->createNode("Loose Lever");
  auto* loose = n->addComponent<LimitRigidbodyMovement>();
  w.step();
  EXPECT_EQ(w.warnings("no rigidbody to move"), 1u);
  InteractionEvent e;
  e.interactor = ray->refAs<XRBaseInteractor>();
  loose->SelectEntered(e);
  w.step();
  EXPECT_FALSE(loose->isUpdating);
}

}  // namespace
}  // namespace fp::test
