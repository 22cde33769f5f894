/*
 * Puts the tracked hands and their buttons in given states and checks which interactor hovers,
 * holds, activates or throws a box. A test usually places a box, aims, steps once to get the
 * hover, and only then presses select, because a grip already closed on arrival does not grab.
 * Rays find their target within the step, while direct and socket interactors depend on trigger
 * contacts and need a second one. The event log records the order of enters and exits, which
 * matters when a box passes from one holder to another.
 */
#include <nlohmann/json.hpp>

#include "platform/xr/direct_interactor.h"
#include "tests/platform/xr/xr_fixture.h"

namespace fp::test {
namespace {

// Layers a program names for itself; to the engine they are numbers.
constexpr int kPerspectiveLayer = 11;

using RayInteraction = XrTest;

TEST_F(RayInteraction, RayHoversSelectsGrabsAndReleases) {
  XRGrabInteractable* box = crate("Box", {0, 1, 3});
  log.watch(*box);
  w.step();
  EXPECT_EQ(log.lines, std::vector<std::string>{"hover+ Right Controller"});
  EXPECT_TRUE(box->isHovered());
  ASSERT_TRUE(ray->currentHit());
  // The box is 0.5 deep and centred at z = 3, so its near face, where the ray stops, is at 2.75.
  expectNear(ray->currentHit()->point, {0, 1, 2.75f});
  // The line runs from the hand to the hit, in the valid colours; the reticle is there.
  ASSERT_EQ(line->points().size(), 2u);
  expectNear(line->points()[1], {0, 1, 2.75f});
  EXPECT_TRUE(line->validTarget());

  input->state.select = true;
  w.step();
  EXPECT_EQ(log.lines.back(), "select+ Right Controller");
  EXPECT_TRUE(box->isSelected());
  EXPECT_EQ(ray->firstInteractableSelected(), box);
  // A held body is made kinematic so the simulation does not compete with the hand. The earlier
  // setting comes back on release, here non-kinematic as crate() made it.
  EXPECT_TRUE(box->node()->getComponent<Rigidbody>()->isKinematic);
  expectNear(box->node()->position(), hand->position());  // force grab: to the hand

  // The rig stands unturned at the origin, so this pose in rig space is also the world position
  // expected of the box.
  aim({1, 1.5f, 0.5f}, {0, 0, 1});
  w.step();
  expectNear(box->node()->position(), {1, 1.5f, 0.5f});  // follows

  input->state.select = false;
  w.step();
  EXPECT_EQ(log.lines.back(), "select- Right Controller");
  EXPECT_FALSE(box->isSelected());
  EXPECT_FALSE(box->node()->getComponent<Rigidbody>()->isKinematic);  // as it was
}

TEST_F(RayInteraction, LettingGoWhileSwingingThrows) {
  struct Case {
    MovementType type;
  };
  for (MovementType type : {MovementType::Instantaneous, MovementType::Kinematic, MovementType::VelocityTracking}) {
    SCOPED_TRACE(static_cast<int>(type));
    XRGrabInteractable* box = crate("Box", {0, 1, 3});
    box->movementType = type;
    aim({0, 1, 0}, {0, 0, 1});
    // The last round left the hand swung aside. One step with the grip open and the ray back on
    // the new box gives the press that follows a fresh start.
    input->state.select = false;
    w.step();
    input->state.select = true;
    w.step();
    ASSERT_TRUE(box->isSelected());
    for (int i = 0; i < 15; ++i) {  // 1 m/s to the right
      // A step lasts 0.02 s, so 0.02 m per step is 1 m/s, and 15 steps bring the hand to x = 0.3.
      // The tolerance of 0.05 leaves the physics-driven movement types room to lag a little.
      aim({0.02f * static_cast<float>(i + 1), 1, 0}, {0, 0, 1});
      w.step();
    }
    EXPECT_NEAR(box->node()->position().x, 0.3f, 0.05f);
    input->state.select = false;
    w.step();
    auto* rb = box->node()->getComponent<Rigidbody>();
    EXPECT_FALSE(rb->isKinematic);
    // A hand speed of 1 m/s comes out as 1.5 m/s. The crate has gravity off, and only the sideways
    // speed is compared.
    EXPECT_NEAR(rb->velocity().x, 1.5f, 0.3f);  // the hand's speed times throwVelocityScale
    // The next round puts its box at the same place, so this one has to be gone first.
    w->destroy(box->node());
    w.step();
  }
}

TEST_F(RayInteraction, HoldingSelectBeforeAimingDoesNotGrab) {
  XRGrabInteractable* box = crate("Box", {3, 1, 0});
  // The box is off to the side at this point, so the press begins with nothing under the ray. The
  // three later steps show that a held grip does not turn into a grab after a delay either.
  input->state.select = true;
  w.step();
  aim({0, 1, 0}, {1, 0, 0});  // sweep onto it with the grip already held
  w.step(3);
  EXPECT_TRUE(box->isHovered());
  EXPECT_FALSE(box->isSelected());
}

TEST_F(RayInteraction, DistanceGrabKeepsTheObjectOnTheRay) {
  // Without force grab the box is not pulled to the hand but keeps its distance along the ray.
  // After the 45 degree turn it should be near (2.12, 1, 2.12), still 3 m away.
  ray->useForceGrab = false;
  XRGrabInteractable* box = crate("Box", {0, 1, 3});
  w.step();
  input->state.select = true;
  w.step();
  ASSERT_TRUE(box->isSelected());
  expectNear(box->node()->position(), {0, 1, 3});  // stays where it was
  aim({0, 1, 0}, glm::normalize(Vec3(1, 0, 1)));    // turn the hand 45 degrees
  w.step();
  const Vec3 p = box->node()->position();
  EXPECT_NEAR(glm::length(Vec3(p.x, 0, p.z)), 3.0f, 1e-3f);  // same distance from the hand
  EXPECT_NEAR(p.x, p.z, 1e-3f);
}

TEST_F(RayInteraction, TriggerActivatesHoveredObject) {
  auto* plain = w->createNode("Button");
  plain->setPosition({0, 1, 2});
  plain->addComponent<BoxCollider>();
  auto* simple = plain->addComponent<XRSimpleInteractable>();
  log.watch(*simple);
  w.step();
  // Nothing is selected here: hovering is enough to pass the trigger on while allowHoveredActivate
  // is set. With it off, the same press adds no line to the log.
  input->state.activate = true;
  w.step();
  input->state.activate = false;
  w.step();
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"hover+ Right Controller", "activate+ Right Controller", "activate- Right Controller"}));
  ray->allowHoveredActivate = false;
  input->state.activate = true;
  w.step();
  EXPECT_EQ(log.lines.size(), 3u);  // nothing held: nothing activated
}

TEST_F(RayInteraction, LayerMaskAndBlockersDecideTheTarget) {
  XRGrabInteractable* box = crate("Box", {0, 1, 3});
  Node* wall = w->createNode("Glass");
  wall->setPosition({0, 1, 2});
  wall->addComponent<BoxCollider>()->size = Vec3(2, 2, 0.1f);
  w.step();
  EXPECT_FALSE(box->isHovered());  // the wall is hit first
  wall->setLayer(kPerspectiveLayer);
  // The complement is taken first, so the mask is the default raycast layers without the wall's.
  // The ray then passes through the wall to the box.
  ray->raycastMask = ~LayerMask::of(kPerspectiveLayer) & kDefaultRaycastLayers;
  w.step();
  EXPECT_TRUE(box->isHovered());
  // The near face of the box is at 2.75, beyond a reach of 2. The wall is nearer but masked out,
  // so nothing is hit at all.
  ray->maxRaycastDistance = 2;
  w.step();
  EXPECT_FALSE(box->isHovered());  // out of reach
  EXPECT_FALSE(ray->currentHit());
  EXPECT_FALSE(line->validTarget());
  // Without a hit the line is drawn to its own length of 10, not to the ray's reach of 2.
  expectNear(line->points()[1], {0, 1, 10});  // the line's own length
}

TEST_F(RayInteraction, SocketTakesWhatTheHandLetsGo) {
  XRGrabInteractable* box = crate("Box", {0, 1, 3});
  Node* socketNode = w->createNode("Socket");
  socketNode->setPosition({2, 1, 0});
  auto* volume = socketNode->addComponent<BoxCollider>();
  volume->isTrigger = true;
  volume->size = Vec3(0.6f);
  Node* attach = w->createNode("Attach", socketNode);
  // The attach point ends up at (2, 1.1, 0) with a yaw of 90, so a box that snaps to it differs in
  // both height and heading from one merely left in the volume.
  attach->setLocalPosition({0, 0.1f, 0});
  attach->setLocalEulerAngles({0, 90, 0});
  auto* socket = socketNode->addComponent<XRSocketInteractor>();
  socket->attachTransform = attach->ref();
  log.watch(*box);

  w.step();
  input->state.select = true;
  w.step();
  ASSERT_TRUE(box->isSelected());
  aim({2, 1, 0}, {0, 0, 1});  // carry it into the socket
  w.step(2);                  // contacts are reported by the next physics step
  EXPECT_TRUE(box->isHovered());
  // A socket that hovers over a box does not take it from a hand; it waits until the box is free.
  EXPECT_EQ(box->firstInteractorSelecting(), ray);  // the hand still holds it
  input->state.select = false;
  // The hand leaves in the same frame as it lets go, so the box must stay behind for the socket
  // and not be carried along.
  aim({0, 1, 0}, {0, 0, 1});
  w.step(2);
  EXPECT_EQ(box->firstInteractorSelecting(), socket);
  expectNear(box->node()->position(), {2, 1.1f, 0});
  EXPECT_NEAR(box->node()->eulerAngles().y, 90.0f, 0.01f);
  EXPECT_TRUE(box->node()->getComponent<Rigidbody>()->isKinematic);
  // The last two entries show the order: the old holder's exit is raised before the new holder's
  // enter.
  const std::vector<std::string> tail(log.lines.end() - 2, log.lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"select- Right Controller", "select+ Socket"}));

  // The dump says who holds it.
  w->registry().find<XRGrabInteractable>()->stamp(*box);
  const auto dump = w->dumpState();
  for (auto& n : dump["nodes"])
    if (n["name"] == "Box") {
      EXPECT_EQ(n["state"]["XRGrabInteractable"]["selected"], true);
      EXPECT_EQ(n["state"]["XRGrabInteractable"]["selectedBy"][0], "Socket");
    }

  // Taking it back out: the hand grabs it from the socket.
  aim({0, 1, 0}, glm::normalize(Vec3(2, 0.1f, 0)));
  // This step gives the ray its hover before the grip closes. Unlike the socket, a hand may take a
  // box that is already held.
  w.step();
  input->state.select = true;
  w.step();
  EXPECT_EQ(box->firstInteractorSelecting(), ray);
}

TEST_F(RayInteraction, TheOtherHandTakesOverAndTheHeldThingIsActivated) {
  Node* left = w->createNode("Left Controller", rig->child(0));
  left->setTag("Left");
  auto* lc = left->addComponent<XRController>();
  auto leftInput = std::make_shared<ManualControllerInput>();
  lc->setInput(leftInput);
  auto* leftRay = left->addComponent<XRRayInteractor>();
  leftInput->state.tracked = true;
  leftInput->state.position = {-1, 1, 0};
  // From (-1, 1, 0) this direction leads to (0, 1, 3), the centre of the box.
  leftInput->state.rotation = lookRotation(glm::normalize(Vec3(1, 0, 3)));
  ray->useForceGrab = false;  // it stays out there, in reach of the left ray
  XRGrabInteractable* box = crate("Box", {0, 1, 3});
  log.watch(*box);
  w.step();
  EXPECT_EQ(box->interactorsHovering().size(), 2u);  // both rays on it
  input->state.select = true;
  w.step();
  EXPECT_EQ(box->firstInteractorSelecting(), ray);
  // The trigger reaches the box through the hand that holds it, so the log names the right
  // controller although the left ray is on it too.
  input->state.activate = true;  // the trigger of the holding hand
  w.step();
  EXPECT_EQ(log.lines.back(), "activate+ Right Controller");
  leftInput->state.select = true;  // the left hand grabs it away
  w.step();
  EXPECT_EQ(box->firstInteractorSelecting(), leftRay);
  // The box has one holder at a time, so the second grab ends the first instead of joining it.
  EXPECT_EQ(box->interactorsSelecting().size(), 1u);
  EXPECT_FALSE(ray->hasSelection());
  const std::vector<std::string> tail(log.lines.end() - 2, log.lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"select- Right Controller", "select+ Left Controller"}));
  // Switching the left interactor off lets go, marked as canceled.
  bool canceled = false;
  box->selectExited.addListener([&](InteractionEvent e) { canceled = e.isCanceled; });
  // No step follows: switching an interactor off ends its selection within the call. The canceled
  // flag lets listeners tell this from an ordinary release.
  leftRay->setEnabled(false);
  EXPECT_FALSE(box->isSelected());
  EXPECT_TRUE(canceled);
}

TEST_F(RayInteraction, DirectInteractorGrabsWhatItsColliderTouches) {
  // The right ray is switched off so that only the palm can hover or select the box.
  ray->setEnabled(false);
  Node* left = w->createNode("Left Controller", rig->child(0));
  left->setTag("Left");
  auto* lc = left->addComponent<XRController>();
  auto leftInput = std::make_shared<ManualControllerInput>();
  lc->setInput(leftInput);
  auto* palm = left->addComponent<SphereCollider>();
  palm->radius = 0.1f;
  palm->isTrigger = true;
  auto* direct = left->addComponent<XRDirectInteractor>();
  XRGrabInteractable* box = crate("Box", {-1, 1, 1});
  leftInput->state.tracked = true;
  // The palm has a radius of 0.1 and the box begins 0.75 m to the side, so they do not touch. At
  // (-1, 1, 0.8) the palm's centre is inside the box, whose near face is at z = 0.75.
  leftInput->state.position = {0, 1, 0};
  w.step(2);
  EXPECT_FALSE(box->isHovered());
  leftInput->state.position = {-1, 1, 0.8f};
  w.step(2);
  EXPECT_TRUE(box->isHovered());
  EXPECT_EQ(box->interactorsHovering()[0], direct);
  leftInput->state.select = true;
  w.step();
  EXPECT_EQ(box->firstInteractorSelecting(), direct);
  leftInput->state.position = {0, 2, 0};
  w.step();
  expectNear(box->node()->position(), left->position());
}

}  // namespace
}  // namespace fp::test
