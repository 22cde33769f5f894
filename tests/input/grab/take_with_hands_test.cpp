// Taking an object with a hand: it keeps the pose it had relative to the hand when it was
// taken, follows the hand's moves and turns after the per-frame updates, and stays where
// it is after the drop; its body is held kinematic meanwhile.
#include <functional>
#include <string>

#include "input/grab/take_with_hands.h"
#include "tests/platform/xr/xr_fixture.h"

namespace fp::test {
namespace {

// The fixture stands two hand nodes and a loose rigid body in a world, and the tests drive
// TakeWithHands on a separate "Hands" node. A test takes the thing, moves a hand, steps the world
// and then compares poses, because the object is placed during the step and not when the hand is
// moved. The flags, the held nodes and the body's kinematic state are checked right after each
// take or drop, with no step between.
class Take : public ::testing::Test {
 protected:
  // Physics is added before the Rigidbody is created, and the closing step runs one frame, so
  // every test begins with a world that has already been updated.
  Take() {
    w->addService(std::make_unique<Physics>(w.world()));
    registerPhysicsTypes(w->registry());
    Node* owner = w->createNode("Hands");
    hands = owner->addComponent<TakeWithHands>();
    left = w->createNode("Left Hand");
    right = w->createNode("Right Hand");
    hands->leftHand = left->ref();
    hands->rightHand = right->ref();
    left->setPosition({-0.3f, 1, 0});
    right->setPosition({0.3f, 1, 0});
    // The right hand is yawed and the thing is pitched, so the relative rotation is not the
    // identity and an offset kept in world axes would not pass for one kept in the hand's frame.
    right->setEulerAngles({0, 30, 0});
    thing = w->createNode("Thing");
    thing->setPosition({0.5f, 1.2f, 0.4f});
    thing->setEulerAngles({10, 0, 0});
    body = thing->addComponent<Rigidbody>();
    // Without gravity the body does not fall once it is dropped and dynamic again, so the later
    // "stays where it is" checks measure only whether it still follows the hand.
    body->useGravity = false;
    w.step();
  }

  // Where the thing must be for the hand, given its pose relative to the hand.
  static void expectFollows(const Node* thing, const Node* hand, const Vec3& relPos, const Quat& relRot) {
    expectNear(thing->position(), hand->position() + hand->rotation() * relPos, 1e-4f);
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle between the two, so 1 - 1e-5 allows about half a degree.
    EXPECT_GT(std::abs(glm::dot(thing->rotation(), hand->rotation() * relRot)), 1 - 1e-5f);
  }

  TestWorld w;
  TakeWithHands* hands = nullptr;
  Node *left = nullptr, *right = nullptr, *thing = nullptr;
  Rigidbody* body = nullptr;
};

// The left hand's pass starts from wherever the right hand's pass dropped the thing, so the
// relative pose is worked out anew in each pass.
TEST_F(Take, TheObjectFollowsTheHandsPoseAndStaysAfterTheDrop) {
  for (bool useRight : {true, false}) {
    SCOPED_TRACE(useRight ? "right" : "left");
    Node* hand = useRight ? right : left;
    const Vec3 before = thing->position();
    // The inverse rotation brings the world offset into the hand's frame. Applying the hand's pose
    // to it again gives back the starting position, which is why a take must not make the thing
    // jump.
    const Quat inv = glm::inverse(hand->rotation());
    const Vec3 relPos = inv * (thing->position() - hand->position());
    const Quat relRot = inv * thing->rotation();
    if (useRight) hands->TakeWithRightHand(thing->ref());
    else hands->TakeWithLeftHand(thing->ref());
    EXPECT_EQ(useRight ? hands->takeWithRightHand : hands->takeWithLeftHand, true);
    EXPECT_EQ(useRight ? hands->heldInRightHand() : hands->heldInLeftHand(), thing);
    EXPECT_TRUE(body->isKinematic) << "held, the simulation leaves it to the hand";
    w.step();
    {
      SCOPED_TRACE("taking does not make it jump");
      expectNear(thing->position(), before, 1e-4f);
    }

    hand->setPosition(hand->position() + Vec3(0.2f, 0.3f, -0.1f));
    hand->setRotation(hand->rotation() * quatFromEuler({20, 45, -10}));
    w.step();
    expectFollows(thing, hand, relPos, relRot);
    // This replaces the hand's rotation instead of adding to it. The same relPos and relRot must
    // still hold, so nothing may build up from one frame to the next.
    hand->setEulerAngles({0, -90, 0});
    w.step();
    expectFollows(thing, hand, relPos, relRot);

    if (useRight) hands->DropObjectInRightHand();
    else hands->DropObjectInLeftHand();
    EXPECT_FALSE(useRight ? hands->takeWithRightHand : hands->takeWithLeftHand);
    EXPECT_EQ(hands->heldInRightHand(), nullptr);
    EXPECT_EQ(hands->heldInLeftHand(), nullptr);
    EXPECT_FALSE(body->isKinematic) << "the body is put back as it was";
    const Vec3 dropped = thing->position();
    hand->setPosition(hand->position() + Vec3(1, 1, 1));
    w.step(3);
    {
      SCOPED_TRACE("dropped, it no longer follows");
      expectNear(thing->position(), dropped, 1e-4f);
    }
  }
}

// A second take moves the thing from one hand to the other without a drop between: the right
// hand's flag and held node are cleared, and only the left hand's moves count from then on.
TEST_F(Take, TheOtherHandTakesItOverAndAKinematicBodyStaysKinematic) {
  body->isKinematic = true;
  hands->TakeWithRightHand(thing->ref());
  hands->TakeWithLeftHand(thing->ref());
  EXPECT_EQ(hands->heldInRightHand(), nullptr);
  EXPECT_FALSE(hands->takeWithRightHand);
  EXPECT_EQ(hands->heldInLeftHand(), thing);
  const Vec3 before = thing->position();
  right->setPosition({3, 3, 3});
  w.step();
  {
      SCOPED_TRACE("the right hand let it go");
      expectNear(thing->position(), before, 1e-4f);
    }
  // The left hand only rises and does not turn, so the thing must shift by exactly the same 0.5.
  left->setPosition(left->position() + Vec3(0, 0.5f, 0));
  w.step();
  expectNear(thing->position(), before + Vec3(0, 0.5f, 0), 1e-4f);
  hands->DropObjectInLeftHand();
  EXPECT_TRUE(body->isKinematic) << "it was kinematic before the take";
}

TEST_F(Take, BadTakesAreRefusedWithAWarning) {
  struct Case {
    const char* name;
    std::function<void()> take;
    const char* warning;
  };
  Node* child = w->createNode("Finger", right);
  const Case cases[] = {
      {"nothing", [&] { hands->TakeWithRightHand({}); }, "nothing to take"},
      {"the hand itself", [&] { hands->TakeWithLeftHand(left->ref()); }, "cannot follow it"},
      {"the hand's parent", [&] {
         // With the finger standing in as the right hand, the node to take is the hand's own
         // parent. Carrying it would move the hand, which would move it again, so the take is
         // refused; the real hand is then put back for the next case.
         hands->rightHand = child->ref();
         hands->TakeWithRightHand(right->ref());
         hands->rightHand = right->ref();
       }, "cannot follow it"},
      {"no hand", [&] {
         // The hand stays unset afterwards, so this case has to come last.
         hands->rightHand = {};
         hands->TakeWithRightHand(thing->ref());
       }, "no right hand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two cases share the same warning text, so each compares with the count before it instead of
    // with a fixed number.
    const size_t before = w.warnings(c.warning);
    c.take();
    EXPECT_EQ(w.warnings(c.warning), before + 1);
    EXPECT_FALSE(hands->takeWithRightHand);
    EXPECT_FALSE(hands->takeWithLeftHand);
    EXPECT_EQ(hands->heldInRightHand(), nullptr);
    EXPECT_EQ(hands->heldInLeftHand(), nullptr);
  }
}

TEST_F(Take, AScaledRigCarriesItAlikeAndAFlatHandTakesNothing) {
  Node* rig = w->createNode("Rig");
  right->setParent(rig);
  hands->TakeWithRightHand(thing->ref());
  // The offset starts as (0.2, 0.2, 0.4). Doubling the rig's scale must make it (0.4, 0.4, 0.8),
  // so the offset is kept in the hand's scaled space.
  const Vec3 offset = thing->position() - right->position();
  rig->setLocalScale(Vec3(2));
  w.step();
  expectNear(thing->position() - right->position(), 2.0f * offset, 1e-4f);
  hands->DropObjectInRightHand();

  // A scale of zero cannot be inverted, so no offset in the hand's space exists and the take is
  // refused with both the flag and the held node left empty.
  rig->setLocalScale(Vec3(0));
  hands->TakeWithRightHand(thing->ref());
  EXPECT_EQ(w.warnings("no usable scale"), 1u);
  EXPECT_EQ(hands->heldInRightHand(), nullptr);
  EXPECT_FALSE(hands->takeWithRightHand);
}

TEST_F(Take, AHeldObjectThatIsDestroyedIsForgotten) {
  hands->TakeWithRightHand(thing->ref());
  w->destroy(thing);
  w.step();
  EXPECT_EQ(hands->heldInRightHand(), nullptr);
  right->setPosition({1, 2, 3});
  w.step();  // nothing to place
  // Dropping after the held object is gone must still work and leave the flag cleared.
  hands->DropObjectInRightHand();
  EXPECT_FALSE(hands->takeWithRightHand);
}

// Select events pick the hand whose interactor took the object.
class TakeBySelect : public XrTest {};

TEST_F(TakeBySelect, TheSelectingHandTakesAndDrops) {
  auto* hands = rig->addComponent<TakeWithHands>();
  hands->rightHand = hand->ref();
  Node* leftHand = w->createNode("Left Controller", head->parent());
  hands->leftHand = leftHand->ref();
  auto* crateGrab = crate("Crate", {0, 1, 2});
  // With the crate's own tracking off, the interaction does not move it, so any movement seen
  // below comes from TakeWithHands.
  crateGrab->trackPosition = false;
  crateGrab->trackRotation = false;
  const Ref<TakeWithHands> h = hands->refAs<TakeWithHands>();  // the world's teardown still lets go
  crateGrab->selectEntered.addListener([h](InteractionEvent e) {
    // The reference yields null once the component is gone, so a select that ends during teardown
    // does nothing.
    if (auto* p = h.get()) p->TakeWithSelectingHand(e);
  });
  crateGrab->selectExited.addListener([h](InteractionEvent e) {
    if (auto* p = h.get()) p->DropFromSelectingHand(e);
  });
  w.step();
  input->state.select = true;
  w.step();
  ASSERT_TRUE(crateGrab->isSelected());
  EXPECT_EQ(hands->heldInRightHand(), crateGrab->node());
  EXPECT_EQ(hands->heldInLeftHand(), nullptr);
  const Vec3 at = crateGrab->node()->position();
  aim({0, 1.5f, 0}, {0, 0, 1});
  w.step();
  // The aim direction is straight ahead, so the offset is not swung round and the crate rises just
  // as far as the hand does.
  expectNear(crateGrab->node()->position(), at + Vec3(0, 0.5f, 0), 1e-3f);
  input->state.select = false;
  w.step();
  EXPECT_EQ(hands->heldInRightHand(), nullptr);
  EXPECT_FALSE(hands->takeWithRightHand);

  // The desktop pointer has no hand: nothing is taken.
  InteractionEvent pointer;
  // Only the interactable is filled in. With no interactor to match, neither hand can be chosen.
  pointer.interactable = crateGrab->refAs<XRBaseInteractable>();
  hands->TakeWithSelectingHand(pointer);
  EXPECT_EQ(w.warnings("taken by neither hand"), 1u);
  EXPECT_EQ(hands->heldInRightHand(), nullptr);
  EXPECT_EQ(hands->heldInLeftHand(), nullptr);
}

}  // namespace
}  // namespace fp::test
