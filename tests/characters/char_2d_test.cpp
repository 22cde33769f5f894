// The flat rabbit on the fake clock: stick jumps and their lockout, turning before it
// runs, scripted walks with their turn events, sitting after standing still, blinking,
// and the learner taking control through the real action asset.
#include <gtest/gtest.h>

#include <string>

#include "characters/char_2d.h"
#include "characters/position_eye_2d.h"
#include "characters/register_character_types.h"
#include "characters/send_hase_animation_events.h"
#include "platform/input/input_service.h"
#include "platform/input/input_value.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui_image.h"
#include "tests/characters/character_fakes.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// Builds the context a performed stick action would deliver, so a test can call OnMove or
// StartJump directly without an input service or action asset.
InputCallbackContext stick(float x, float y) {
  InputCallbackContext c;
  c.phase = InputActionPhase::Performed;
  c.value = InputValue::vec2(Vec2(x, y));
  return c;
}

// The defaults keep chance out of the tests: no blinking and a sitting chance of 0. Tests name
// just the fields they change, and designated initialisers must follow the declaration order.
struct RabbitOptions {
  bool ground = true;
  bool learner = true;        // playerCanControlCharacter
  bool facingLeft = true;
  bool kinematic = true;
  bool blinking = false;
  bool input = false;         // the real action assets on the simulated device
  float sitAfter = 6;
  float sitChance = 0;
};

// A complete rabbit in its own world, with recording fakes for the animator and the audio source.
// The fakes send no animation events back, so a test must call TurningLeftFinished and its
// relatives itself where the real clip would.
struct Rabbit {
  TestWorld tw;
  InputService* input = nullptr;
  Node* node = nullptr;
  Char2D* c = nullptr;
  Rigidbody* body = nullptr;
  RecordingAnimator* anim = nullptr;
  RecordingAudio* audio = nullptr;
  UiImage* lashes = nullptr;
  Node* indicator = nullptr;
  int reached = 0, started = 0;

  explicit Rabbit(RabbitOptions o = {}) {
    registerCharacterTypes(tw->registry());
    tw->addService(std::make_unique<Physics>(tw.world()));
    if (o.input) {
      input = &tw->addService(std::make_unique<InputService>(tw.world()));
      input->connectXr(InputService::XrSource::Simulated);
    }
    if (o.ground) {
      Node* g = tw->createNode("Ground");
      // A unit box scaled to height 1 and centred at -0.5 has its top at y = 0, just below the
      // rabbit's foot at 0.1, within reach of the grounding ray.
      g->setPosition({0, -0.5f, 0});
      g->setLocalScale({40, 1, 40});
      g->addComponent<BoxCollider>();
    }
    node = tw->createNode("Hase");
    node->setPosition({0, 0.1f, 0});
    node->setActive(false);  // set up before it is created
    Node* foot = tw->createNode("Foot", node);
    indicator = tw->createNode("Indicator", node);
    lashes = tw->createNode("Lashes", node)->addComponent<UiImage>();
    body = node->addComponent<Rigidbody>();
    // Without gravity the figure keeps its height of 0.1, so positions can be compared exactly,
    // and the jump force is the one thing that changes the vertical speed in JumpForce.
    body->useGravity = false;
    anim = node->addComponent<RecordingAnimator>();
    audio = node->addComponent<RecordingAudio>();
    c = node->addComponent<Char2D>();
    // A fixed seed makes the random draws for sitting and blinking the same on each run.
    c->randomSeed = 7;
    c->GroundedRayOrigins = {foot->ref()};
    c->CharactersRigigbody = body->refAs<Rigidbody>();
    c->characterAnimator = InterfaceRef<AnimationParameters>(anim);
    c->charactersAudioSource = InterfaceRef<OneShotAudio>(audio);
    c->Eyelashes = lashes->refAs<Graphic>();
    c->canControlIndicator = indicator->ref();
    c->blinkAudioClip = AssetRef{"audio", "blink.wav"};
    c->playerCanControlCharacter = o.learner;
    c->characterFacingLeft = o.facingLeft;
    c->isKinematik = o.kinematic;
    c->blinkingEyePossible = o.blinking;
    c->sittingAfterSeconds = o.sitAfter;
    c->sittingPropability = o.sitChance;
    // Without the asset no device input reaches the rabbit, and tests drive it through its
    // methods.
    if (o.input) c->ActionAsset = InputActionAssetRef{"MyXRI Input Actions"};
    c->OnCharacterTargetReached.addListener([this] { ++reached; });
    c->OnMovementStarted.addListener([this] { ++started; });
    // Activation comes after the references and settings are in place, and the step that follows
    // lets the rabbit set itself up. Tests therefore start from a rabbit that has already run one
    // frame.
    node->setActive(true);
    tw.step();
  }
  Node* target(Vec3 p) {
    Node* t = tw->createNode("Target");
    t->setPosition(p);
    return t;
  }
};

TEST(Char2DJump, AStickPushedUpOnTheGroundJumpsOnceWithinHalfASecond) {
  Rabbit r;
  ASSERT_TRUE(r.c->isGrounded);
  r.c->OnMove(stick(0, 0.95f));
  EXPECT_EQ(r.anim->count("Jump"), 1u);
  EXPECT_TRUE(r.c->jumped);
  r.tw.runFor(0.3);
  r.c->OnMove(stick(0, 0.95f));
  EXPECT_EQ(r.anim->count("Jump"), 1u) << "locked out for 0.5 s";
  r.tw.runFor(0.3);
  EXPECT_FALSE(r.c->jumped);
  r.c->OnMove(stick(0, 0.95f));
  EXPECT_EQ(r.anim->count("Jump"), 2u);
}

// StartJump is given a stick value of zero and still jumps, so it looks neither at the value nor
// at the ground. OnMove needs the ground for the same trigger.
TEST(Char2DJump, TheStickDoesNotJumpInTheAirButTheJumpActionDoes) {
  Rabbit r({.ground = false});
  EXPECT_FALSE(r.c->isGrounded);
  r.c->OnMove(stick(0, 0.95f));
  EXPECT_EQ(r.anim->count("Jump"), 0u);
  r.c->StartJump(stick(0, 0));
  EXPECT_EQ(r.anim->count("Jump"), 1u);
  r.c->StartJump(stick(0, 0));
  EXPECT_EQ(r.anim->count("Jump"), 2u) << "the action skips the lockout";
}

// The jump force depends on who is in control: 5 for the learner and 100 for a scripted figure.
struct ForceCase {
  bool learner;
  float expectedVy;  // one physics step of the jump force on a body of mass 1
};

class JumpForce : public ::testing::TestWithParam<ForceCase> {};

// The body must not be kinematic here, since a kinematic one ignores forces. The yaw of 90 degrees
// turns the local x and z axes but leaves local up alone, so the push still shows up in world y.
TEST_P(JumpForce, PushesTheBodyUpInItsOwnAxes) {
  Rabbit r({.ground = false, .learner = GetParam().learner, .kinematic = false});
  r.node->setEulerAngles({0, 90, 0});  // local up is still world up
  r.c->Jump();
  r.tw.step();
  EXPECT_NEAR(r.body->velocity().y, GetParam().expectedVy, 1e-3f);
}

// Speed gained is force / mass * time: 5 / 1 * 0.02 = 0.1 for the learner and 100 / 1 * 0.02 = 2
// for the script.
INSTANTIATE_TEST_SUITE_P(Control, JumpForce,
                         ::testing::Values(ForceCase{true, 5 * 0.02f}, ForceCase{false, 100 * 0.02f}));

// Positive x is this figure's left, so a rabbit facing right has to turn first. The first input
// just requests the turn. Running needs both the finished turn and a further OnMove, because the
// end of the turn does not replay the earlier input.
TEST(Char2DRun, TheFigureTurnsBeforeItRuns) {
  Rabbit r({.facingLeft = false});
  r.c->OnMove(stick(0.5f, 0));
  EXPECT_EQ(r.anim->triggers, (std::vector<std::string>{"TurnToLeft"}));
  EXPECT_FALSE(r.c->turningFinished);
  EXPECT_FALSE(r.c->isRunning());
  r.tw.step(5);
  EXPECT_EQ(r.anim->count("Move"), 0u) << "no running until a later input after the turn";
  r.c->TurningLeftFinished();
  EXPECT_TRUE(r.tw.log().contains("TurningFinishedSetByAnimation"));
  EXPECT_TRUE(r.c->characterFacingLeft);
  r.c->OnMove(stick(0.5f, 0));
  EXPECT_EQ(r.anim->count("Move"), 1u);
  EXPECT_TRUE(r.c->isRunning());
  EXPECT_EQ(r.c->movementVector, Vec3(0.5f, 0, 0));
}

// The stick value would ask for a turn and a jump at once if the learner had control, so an empty
// trigger list covers both.
TEST(Char2DRun, InputIsIgnoredWhileTheLearnerHasNoControl) {
  Rabbit r({.learner = false});
  r.c->OnMove(stick(-0.8f, 0.95f));
  EXPECT_TRUE(r.anim->triggers.empty());
  EXPECT_EQ(r.c->movementVector, Vec3(0));
}

// A target on the local -x side of a figure facing left: it turns right, walks once the
// turn has finished, and ends within 0.015 of the target.
TEST(Char2DWalk, AScriptedWalkTurnsFirstThenWalksAndArrives) {
  // Scripted walks need the learner out of control; with the default `learner = true` MoveTo would
  // not move the figure.
  Rabbit r({.learner = false});
  Node* t = r.target({-2, 0.1f, 0});
  r.c->MoveTo(t->ref());
  EXPECT_EQ(r.started, 1);
  EXPECT_TRUE(r.c->controlCharacterByScript);
  EXPECT_EQ(r.anim->triggers, (std::vector<std::string>{"TurnToRight"}));
  r.tw.runFor(1);
  EXPECT_EQ(r.node->position(), Vec3(0, 0.1f, 0)) << "waits for the turn";
  r.c->TurningRightFinished();
  EXPECT_FALSE(r.c->characterFacingLeft);
  // Eight seconds leave room for the slow last unit: the speed drops near the target, so two units
  // take clearly longer than two seconds.
  r.tw.runFor(8);
  EXPECT_EQ(r.reached, 1);
  EXPECT_LE(glm::distance(r.node->position(), t->position()), Char2D::kArrivalDistance);
  EXPECT_EQ(r.anim->count("Move"), 1u);
  EXPECT_EQ(r.anim->triggers.back(), "Stop");
  EXPECT_TRUE(r.tw.log().contains("Zieleereicht"));
  EXPECT_FALSE(r.c->controlCharacterByScript);
  EXPECT_FALSE(r.c->isMoving);
  EXPECT_TRUE(r.c->sittingPossible()) << "it may sit down right away";
}

// The walk runs at one unit per second, so 3 units become 2 and then 1. At a steady speed nothing
// would be left after the third second. A speed that shrinks with the remaining distance would
// leave about e^-1 = 0.37, which lies inside the bounds of 0.3 and 0.45.
TEST(Char2DWalk, AKinematicWalkKeepsItsSpeedUntilOneUnitAwayThenSlowsDown) {
  Rabbit r({.learner = false});
  Node* t = r.target({3, 0.1f, 0});  // on the side it faces: no turn
  r.c->MoveTo(t->ref());
  EXPECT_TRUE(r.c->turningFinished);
  EXPECT_TRUE(r.anim->triggers.empty());
  r.tw.runFor(1);
  EXPECT_NEAR(glm::distance(r.node->position(), t->position()), 2.0f, 0.03f);
  r.tw.runFor(1);
  EXPECT_NEAR(glm::distance(r.node->position(), t->position()), 1.0f, 0.03f);
  r.tw.runFor(1);
  const float left = glm::distance(r.node->position(), t->position());
  EXPECT_GT(left, 0.3f) << "slower over the last unit";
  EXPECT_LT(left, 0.45f);
  EXPECT_EQ(r.reached, 0);
}

// A kinematic body follows its node and reports the node's speed: the run animation
// follows it.
TEST(Char2DWalk, TheRunAnimationFollowsTheWalkingSpeed) {
  // The animation speed is the walking speed times the factor: 1 * 2 = 2. After one second the
  // figure is still two units away, so it has not begun to slow down.
  Rabbit r({.learner = false});
  r.c->AnimationMovementSpeedFactor = 2;
  r.c->MoveTo(r.target({3, 0.1f, 0})->ref());
  r.tw.runFor(1);
  EXPECT_NEAR(r.anim->getFloat("MoveAnimationSpeed"), 2.0f, 0.05f);
}

TEST(Char2DWalk, NoWalkWhileTheLearnerControlsTheFigure) {
  Rabbit r({.learner = true});
  Node* t = r.target({2, 0.1f, 0});
  r.c->MoveTo(t->ref());
  r.tw.runFor(2);
  EXPECT_EQ(r.node->position(), Vec3(0, 0.1f, 0));
  EXPECT_EQ(r.reached, 0);
}

// Draws for sitting start after `sitAfter` = 1 s of standing, so 0.9 s must show none. By 2 s the
// seeded draws have hit. Sitting down then blocks further draws until the standing flag has gone
// off and on again.
TEST(Char2DSit, ItSitsDownOnlyAfterStandingStillForTheSetTime) {
  Rabbit r({.learner = false, .sitAfter = 1, .sitChance = 0.2f});
  r.tw.runFor(0.9);
  EXPECT_EQ(r.anim->count("SitDown"), 0u);
  r.tw.runFor(1.1);
  EXPECT_EQ(r.anim->count("SitDown"), 1u) << "the seeded draws sit it down soon after";
  EXPECT_FALSE(r.c->sittingPossible());
  r.tw.runFor(3);
  EXPECT_EQ(r.anim->count("SitDown"), 1u) << "once until it stands up again";
  // Clearing and setting the flag restarts the standing time from zero, so the same 0.9 s and 1.1
  // s pattern applies a second time.
  r.c->SetIsStandingFalse();
  r.c->SetIsStandingTrue();
  r.tw.runFor(0.9);
  EXPECT_EQ(r.anim->count("SitDown"), 1u);
  r.tw.runFor(1.1);
  EXPECT_EQ(r.anim->count("SitDown"), 2u);
}

// The rate goes up to force a blink in one frame and straight back to 0, so that no second blink
// can blur the timing. The eyes are still closed after 0.25 s and open again by 0.35 s.
TEST(Char2DBlink, ABlinkShowsTheLashesPlaysTheClipAndOpensTheEyesAgain) {
  Rabbit r;
  EXPECT_FALSE(r.lashes->enabled()) << "hidden from creation";
  r.c->blinkingEyePossible = true;
  r.c->blinkPossibility = 1000;  // certain in the next frame
  r.tw.step();
  r.c->blinkPossibility = 0;
  EXPECT_TRUE(r.c->EyeClosed);
  EXPECT_TRUE(r.lashes->enabled());
  EXPECT_EQ(r.audio->played, (std::vector<std::string>{"blink.wav"}));
  r.tw.runFor(0.25);
  EXPECT_TRUE(r.c->EyeClosed);
  r.tw.runFor(0.1);
  EXPECT_FALSE(r.c->EyeClosed);
  EXPECT_FALSE(r.lashes->enabled());
  r.tw.runFor(5);
  EXPECT_EQ(r.audio->played.size(), 1u);
}

// The setting is a rate per second: 0.5 * 60 s gives about 30 blinks. The bounds allow half as
// many either way, as the draws are random though seeded.
TEST(Char2DBlink, ItBlinksAtAboutTheSetRate) {
  Rabbit r({.blinking = true});
  r.c->blinkPossibility = 0.5f;
  r.tw.runFor(60);
  EXPECT_GT(r.audio->played.size(), 15u);
  EXPECT_LT(r.audio->played.size(), 45u);
}

// The log texts are matched letter for letter, including the capitalised True and False, so a
// change of wording in Char2D has to be made here too.
TEST(Char2DKinematic, SetIsKinematicSetsTheBodyAndLogs) {
  Rabbit r;
  r.c->SetIsKinematic(false);
  EXPECT_FALSE(r.body->isKinematic);
  EXPECT_TRUE(r.tw.log().contains("Hase ist kinemtik=False"));
  r.c->SetIsKinematic(true);
  EXPECT_TRUE(r.body->isKinematic);
  EXPECT_TRUE(r.tw.log().contains("Hase ist kinemtik=True"));
}

// The maps are looked up through the same asset name the rabbit uses, so the test sees the enabled
// states that the rabbit changes. The rabbit starts with the learner in control, which is why its
// own map is on before any call.
TEST(Char2DControl, TakingControlSwapsTheHandMapsForTheCharactersMap) {
  Rabbit r({.facingLeft = false, .input = true});
  auto asset = resolveInputAsset(r.tw.world(), {"MyXRI Input Actions"});
  ASSERT_TRUE(asset);
  auto on = [&](const char* m) { return asset->findActionMap(m)->enabled(); };
  EXPECT_TRUE(on("2DChar"));
  EXPECT_FALSE(on("XRI LeftHand"));
  EXPECT_FALSE(on("XRI RightHand"));
  EXPECT_TRUE(r.indicator->activeSelf());
  r.c->SetPlayerCanControlCHaracter(false);
  EXPECT_FALSE(on("2DChar"));
  EXPECT_TRUE(on("XRI LeftHand"));
  EXPECT_TRUE(on("XRI RightHand"));
  EXPECT_FALSE(r.indicator->activeSelf());
  r.c->SetPlayerCanControlCHaracter(true);
  // The general permission outranks the single request: once it is withdrawn, asking for control
  // again leaves the character's map and the indicator off.
  r.c->SetPlayerCanControlCharacterGeneral(false);
  r.c->SetPlayerCanControlCHaracter(true);
  EXPECT_FALSE(on("2DChar")) << "not while control is not allowed at all";
  EXPECT_FALSE(r.indicator->activeSelf());
}

// The figure starts facing right so that steering to positive x produces a turn to count. The
// movement vector is set at once, even though the figure has yet to turn.
TEST(Char2DControl, TheThumbstickSteersTheFigure) {
  Rabbit r({.facingLeft = false, .input = true});
  r.input->simulated().setThumbstick(XrHand::Left, Vec2(0.6f, 0));
  r.tw.step(2);
  EXPECT_EQ(r.anim->count("TurnToLeft"), 1u);
  EXPECT_NEAR(r.c->movementVector.x, 0.6f, 0.1f);
}

// A key has no partial values, so the vector is exactly (1, 0, 0), unlike the stick's approximate
// 0.6. The arrow is released before the jump key is tapped.
TEST(Char2DControl, OnTheDesktopTheArrowsSteer) {
  Rabbit r({.facingLeft = false, .input = true});
  r.input->simulated().key(Key::RightArrow, true);
  r.tw.step(2);
  EXPECT_EQ(r.anim->count("TurnToLeft"), 1u);
  EXPECT_EQ(r.c->movementVector, Vec3(1, 0, 0));
  r.input->simulated().key(Key::RightArrow, false);
  r.input->simulated().tap(Key::J);
  r.tw.step(2);
  EXPECT_EQ(r.anim->count("Jump"), 1u);
}

// Control is handed back through the action asset, not by a direct call, so this covers the
// binding as well as the swap of maps.
TEST(Char2DControl, TheLeftPrimaryButtonGivesControlBack) {
  Rabbit r({.input = true});
  r.input->simulated().press(XrHand::Left, XrControl::Primary, true);
  r.tw.step(2);
  EXPECT_FALSE(r.c->playerCanControlCharacter);
  auto asset = resolveInputAsset(r.tw.world(), {"MyXRI Input Actions"});
  EXPECT_TRUE(asset->findActionMap("XRI LeftHand")->enabled()) << "the hands have the rig back";
}

// Calls on the forwarder stand in for clip events. Mind the pair SetIsMovingTrue and
// SetIsMovingFalse: they switch `stopMovement`, so True holds the figure still. The turn events
// set the facing direction to the side that was turned to.
TEST(Char2DForwarders, AnimationEventsReachTheRabbit) {
  Rabbit r;
  auto* fwd = r.tw->createNode("Animator")->addComponent<SendHaseAnimationEvents>();
  fwd->SetIsSittingTrue();  // no rabbit set: nothing happens
  fwd->haseChar2D = r.c->refAs<Char2D>();
  fwd->SetIsStandingFalse();
  EXPECT_FALSE(r.c->isStanding);
  fwd->SetIsSittingTrue();
  EXPECT_TRUE(r.c->isSitting);
  fwd->SetIsMovingTrue();
  EXPECT_TRUE(r.c->stopMovement);
  fwd->SetIsMovingFalse();
  EXPECT_FALSE(r.c->stopMovement);
  fwd->TurningRightFinished();
  EXPECT_FALSE(r.c->characterFacingLeft);
  fwd->TurningLeftFinished();
  EXPECT_TRUE(r.c->characterFacingLeft);
  fwd->SetIsStandingTrue();
  EXPECT_TRUE(r.c->isStanding);
  fwd->SetIsSittingFalse();
  EXPECT_FALSE(r.c->isSitting);
}

}  // namespace
}  // namespace fp::test
