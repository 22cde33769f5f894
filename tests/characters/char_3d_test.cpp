// The 3D speaker on the fake clock: direct and navigation walks, arrival, the turn to a
// waypoint's direction, blocked and unreachable walks, and its animation requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/char.h"
#include "characters/char_3d.h"
#include "characters/register_character_types.h"
#include "characters/way_point.h"
#include "tests/characters/character_fakes.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// What a character reported, in order.
struct Reports {
  // The events in the order they fired, which lets a test compare a whole walk with one list.
  std::vector<std::string> seq;
  // World time of each "reached" entry in `seq`, in the same order.
  std::vector<double> reachedAt;
  int count(const std::string& what) const {
    int n = 0;
    for (auto& s : seq) n += s == what;
    return n;
  }
  // The listeners keep `this` and the world by reference, so this object must stay where it is and
  // outlive the character's events. The turn events exist on Char3D alone, hence the cast; for a
  // plain Char it yields null and they are skipped.
  void watch(Char& c, World& w) {
    c.OnMovementStarted.addListener([this] { seq.push_back("started"); });
    c.OnMovementStopped.addListener([this] { seq.push_back("stopped"); });
    c.OnMovementNotPossible.addListener([this] { seq.push_back("notPossible"); });
    c.OnCharacterTargetReached.addListener([this, &w] {
      seq.push_back("reached");
      reachedAt.push_back(w.time());
    });
    if (auto* c3 = dynamic_cast<Char3D*>(&c)) {
      c3->OnRotatingLeft.addListener([this] { seq.push_back("turnLeft"); });
      c3->OnRotatingRight.addListener([this] { seq.push_back("turnRight"); });
    }
  }
};

// One figure in its own world, facing +z at the origin, with its events recorded in `r`. `agent`
// stays null unless the navigation kind was asked for.
struct Stage {
  TestWorld tw;
  Node* fig = nullptr;
  ScriptedAgent* agent = nullptr;
  RecordingAnimator* anim = nullptr;
  Char* ch = nullptr;
  Reports r;

  // kind: "Char", "Char3D" (straight walks) or "Char3DNav" (on the fake mesh).
  explicit Stage(const std::string& kind) {
    registerCharacterTypes(tw->registry());
    registerCharacterFakes(tw->registry());
    fig = tw->createNode("Fox");
    // The agent is on the node before the character is added, because Char3D chooses between mesh
    // and straight walks by whether its node has one.
    if (kind == "Char3DNav") agent = fig->addComponent<ScriptedAgent>();
    anim = fig->addComponent<RecordingAnimator>();
    if (kind == "Char") ch = fig->addComponent<Char>();
    else ch = fig->addComponent<Char3D>();
    ch->characterAnimator = InterfaceRef<AnimationParameters>(anim);
    tw.step();  // first frame: set up
    // Watching starts after the setup frame, so the lists hold nothing from before the test's own
    // calls.
    r.watch(*ch, tw.world());
  }
  // Null for a plain Char, so use it with the two Char3D kinds.
  Char3D* c3() { return dynamic_cast<Char3D*>(ch); }
  // The yaw matters just when `lookAt` is true; tests also pass a yaw with `lookAt` false to show
  // that it is ignored.
  Node* target(const std::string& name, Vec3 p, float yaw = 0, bool lookAt = false) {
    Node* n = tw->createNode(name);
    n->setPosition(p);
    n->setEulerAngles({0, yaw, 0});
    n->addComponent<WayPoint>()->LookAt = lookAt;
    return n;
  }
  void runFor(double s) { tw.runFor(s); }
};

// Runs the same expectations on both classes that walk in a straight line, so that they cannot
// drift apart.
class DirectWalk : public ::testing::TestWithParam<const char*> {};

// Three units at one unit per second take 3 s. The exact comparison of positions means the last
// step must land on the target rather than near it, and the two spare seconds would expose a
// second arrival.
TEST_P(DirectWalk, ThreeUnitsAtSpeedOneArriveOnceAfterThreeSecondsExactlyThere) {
  Stage s(GetParam());
  Node* t = s.target("T", {3, 0, 0});
  const double start = s.tw->time();
  s.ch->MoveTo(t->ref());
  EXPECT_TRUE(s.ch->isMoving);
  s.runFor(5);
  ASSERT_EQ(s.r.count("reached"), 1) << "exactly one arrival";
  EXPECT_NEAR(s.r.reachedAt[0] - start, 3.0, 0.05);
  EXPECT_EQ(s.fig->position(), Vec3(3, 0, 0)) << "ends exactly on the target";
  EXPECT_EQ(s.r.count("started"), 1);
}

// Asked for the target it stands at, a character reports arrival at once (a step waiting
// for it would otherwise wait for ever).
TEST_P(DirectWalk, MoveToTheTargetItStandsAtArrivesAtOnce) {
  Stage s(GetParam());
  Node* t = s.target("T", {1, 0, 0});
  s.ch->MoveTo(t->ref());
  s.runFor(2);
  ASSERT_EQ(s.r.count("reached"), 1);
  s.ch->MoveTo(t->ref());
  EXPECT_EQ(s.r.count("reached"), 2) << "reported in the same call";
  s.runFor(0.5);
  EXPECT_EQ(s.r.count("reached"), 2) << "and only once";
  EXPECT_EQ(s.r.count("started"), 1) << "no new walk";
}

// Repeating the call half way must neither restart the walk nor report an arrival. The remaining
// unit needs one more second, and two are given.
TEST_P(DirectWalk, MoveToTheTargetItWalksToKeepsTheWalk) {
  Stage s(GetParam());
  Node* t = s.target("T", {2, 0, 0});
  s.ch->MoveTo(t->ref());
  s.runFor(1);
  s.ch->MoveTo(t->ref());
  EXPECT_EQ(s.r.count("reached"), 0) << "not there yet";
  s.runFor(2);
  EXPECT_EQ(s.r.count("reached"), 1);
  EXPECT_EQ(s.fig->position(), Vec3(2, 0, 0));
}

// A second walk ends the first: the figure goes to the new target alone.
TEST_P(DirectWalk, ASecondWalkReplacesTheFirst) {
  Stage s(GetParam());
  Node* a = s.target("A", {4, 0, 0});
  Node* b = s.target("B", {0, 0, 2});
  s.ch->MoveTo(a->ref());
  s.runFor(1);
  // At this moment the figure is at (1, 0, 0). The new target is sqrt(1 + 4) = 2.24 units away,
  // which fits into the 4 s that follow.
  s.ch->MoveTo(b->ref());
  s.runFor(4);
  EXPECT_EQ(s.r.count("reached"), 1) << "only the second walk arrives";
  EXPECT_EQ(s.fig->position(), Vec3(0, 0, 2));
  EXPECT_EQ(s.ch->targetPosition, Vec3(0, 0, 2));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DirectWalk, ::testing::Values("Char", "Char3D"));

// Two stages are two separate worlds, so the figures cannot affect each other.
TEST(Char3DNav, ANodeWithAnAgentWalksOnTheMesh) {
  Stage s("Char3DNav");
  EXPECT_TRUE(s.c3()->useNavMeshAgent);
  Stage plain("Char3D");
  EXPECT_FALSE(plain.c3()->useNavMeshAgent);
}

// Stopped at the waypoint, the figure turns to its direction at the agent's angular
// speed, logs "Stop" and only then reports arrival.
TEST(Char3DNav, WalkToAWayPointWithLookAtStopsTurnsAndThenArrives) {
  // Four units at 2 per second take 2 s and the turn of 90 degrees at 90 per second takes 1 s, so
  // the run of 4 s covers both.
  Stage s("Char3DNav");
  s.agent->speed_ = 2;
  s.agent->angular = 90;
  Node* wp = s.target("WP", {4, 0, 0}, 90, true);  // faces +x; the fox faces +z
  bool stopLoggedBeforeReached = false;
  // The log is read at the moment of arrival. Looking after the run would not show whether "Stop"
  // came before or after the event.
  s.ch->OnCharacterTargetReached.addListener([&] { stopLoggedBeforeReached = s.tw.log().contains("Stop"); });
  double stoppedAt = -1;
  s.ch->OnMovementStopped.addListener([&] { stoppedAt = s.tw->time(); });
  s.ch->MoveTo(wp->ref());
  EXPECT_TRUE(s.ch->LookingActive);
  s.runFor(4);
  EXPECT_EQ(s.r.seq, (std::vector<std::string>{"started", "stopped", "turnRight", "reached"}));
  EXPECT_TRUE(stopLoggedBeforeReached);
  EXPECT_TRUE(s.tw.log().contains("TurnRight"));
  ASSERT_EQ(s.r.reachedAt.size(), 1u);
  EXPECT_NEAR(s.r.reachedAt[0] - stoppedAt, 1.0, 0.05) << "90 degrees at 90 degrees per second";
  EXPECT_NEAR(glm::dot(s.fig->forward(), Vec3(1, 0, 0)), 1.0f, 1e-4f);
  EXPECT_TRUE(s.c3()->targetReached);
  EXPECT_FALSE(s.c3()->rotating);
}

// A yaw of -90 faces -x, which is to the left of a figure facing +z.
TEST(Char3DNav, TurningToTheOtherSideFiresRotatingLeft) {
  Stage s("Char3DNav");
  Node* wp = s.target("WP", {1, 0, 0}, -90, true);
  s.ch->MoveTo(wp->ref());
  s.runFor(3);
  EXPECT_EQ(s.r.seq, (std::vector<std::string>{"started", "stopped", "turnLeft", "reached"}));
}

// The waypoint's yaw of 90 has no effect without LookAt, so arrival follows the stop directly and
// no turn event appears in between.
TEST(Char3DNav, WithoutLookAtItArrivesWhereItStops) {
  Stage s("Char3DNav");
  Node* wp = s.target("WP", {2, 0, 0}, 90, false);
  s.ch->MoveTo(wp->ref());
  s.runFor(2);
  EXPECT_EQ(s.r.seq, (std::vector<std::string>{"started", "stopped", "reached"}));
  EXPECT_NEAR(glm::dot(s.fig->forward(), Vec3(0, 0, 1)), 1.0f, 1e-5f) << "not turned";
}

// A real agent's remaining distance comes to the stopping distance only up to float
// noise; the walk still stops.
TEST(Char3DNav, StopsWhenTheRemainingDistanceIsWithinFloatNoiseOfTheStoppingDistance) {
  // A remaining distance of about 0.50003 has to count as having reached 0.5. With an exact
  // comparison the walk would go on for ever and neither event would fire.
  Stage s("Char3DNav");
  s.agent->stopping = 0.5f;
  s.agent->arrivalNoise = 3e-5f;
  Node* wp = s.target("WP", {3, 0, 0});
  s.ch->MoveTo(wp->ref());
  s.runFor(3);
  EXPECT_EQ(s.r.count("stopped"), 1);
  EXPECT_EQ(s.r.count("reached"), 1);
  EXPECT_FALSE(s.ch->isMoving);
}

// Speed 0 stands for an agent that may not move. The report comes with the change into waiting,
// not with the state itself, so a full second of standing gives one event. Leaving the state fires
// the start event again, though the target is the same and MoveTo was not called anew.
TEST(Char3DNav, ABlockedAgentIsReportedOnceAndGoesOnWhenItMayMoveAgain) {
  Stage s("Char3DNav");
  Node* wp = s.target("WP", {6, 0, 0});
  s.ch->MoveTo(wp->ref());
  s.runFor(0.5);
  s.agent->setSpeed(0);
  s.runFor(1);
  EXPECT_EQ(s.r.count("notPossible"), 1) << "once, not every frame";
  EXPECT_TRUE(s.ch->isWaiting);
  s.agent->setSpeed(2);
  s.runFor(0.1);
  EXPECT_EQ(s.r.count("started"), 2) << "the first start and the one going on";
  EXPECT_FALSE(s.ch->isWaiting);
  s.runFor(4);
  EXPECT_EQ(s.r.count("started"), 2);
  EXPECT_EQ(s.r.count("notPossible"), 1);
  EXPECT_EQ(s.r.count("reached"), 1);
}

// The start is reported before the failure, so listeners must be ready for a "started" with no
// arrival after it. The turn to the waypoint's direction is dropped together with the walk.
TEST(Char3DNav, AnUnreachableTargetIsReportedOnceAndTheFigureStays) {
  Stage s("Char3DNav");
  s.agent->reachable = false;
  Node* wp = s.target("WP", {6, 0, 0}, 90, true);
  s.ch->MoveTo(wp->ref());
  s.runFor(2);
  EXPECT_EQ(s.r.seq, (std::vector<std::string>{"started", "notPossible"}));
  EXPECT_FALSE(s.ch->isMoving);
  EXPECT_EQ(s.fig->position(), Vec3(0, 0, 0));
  EXPECT_NEAR(glm::dot(s.fig->forward(), Vec3(0, 0, 1)), 1.0f, 1e-5f) << "no turn for a walk that never went";
  EXPECT_EQ(s.tw.warnings("can be reached"), 1u);
  // Asking again tries again, rather than reporting an arrival that never happened.
  s.ch->MoveTo(wp->ref());
  // A second destination proves that the failed target was not remembered as the place the figure
  // stands at. If it were, MoveTo would report an arrival at once.
  EXPECT_EQ(s.agent->destinationsSet, 2);
  EXPECT_EQ(s.r.count("reached"), 0);
}

// The target lies 3 units off the mesh in z. `targetPosition` is replaced by the agent's nearest
// point, so arrival is judged there; judged against the original point, the walk would never
// arrive.
TEST(Char3DNav, ATargetOffTheMeshWalksToTheNearestReachablePoint) {
  Stage s("Char3DNav");
  s.agent->hasNearest = true;
  s.agent->nearest = Vec3(2, 0, 0);
  Node* wp = s.target("WP", {2, 0, 3});
  s.ch->MoveTo(wp->ref());
  EXPECT_EQ(s.ch->targetPosition, Vec3(2, 0, 0)) << "the walk's target is the point it can reach";
  EXPECT_TRUE(s.tw.log().contains("the reachable point nearest to"));
  s.runFor(3);
  EXPECT_EQ(s.r.count("reached"), 1);
  EXPECT_NEAR(glm::distance(s.fig->position(), Vec3(2, 0, 0)), 0.0f, 1e-4f);
}

// MoveTo keeps the request while the agent is off the mesh and fires no start event yet. The first
// frame on the mesh sets the destination, and the sequence then is the same as for an ordinary
// walk.
TEST(Char3DNav, AWalkAskedForBeforeTheAgentIsOnTheMeshStartsWhenItIs) {
  Stage s("Char3DNav");
  s.agent->onMesh = false;
  Node* wp = s.target("WP", {2, 0, 0}, 90, true);
  s.ch->MoveTo(wp->ref());
  s.runFor(0.5);
  EXPECT_EQ(s.agent->destinationsSet, 0);
  EXPECT_FALSE(s.ch->isMoving);
  EXPECT_NEAR(glm::dot(s.fig->forward(), Vec3(0, 0, 1)), 1.0f, 1e-5f) << "no turn before the walk";
  s.agent->onMesh = true;
  s.tw.step();
  EXPECT_EQ(s.agent->destinationsSet, 1);
  EXPECT_TRUE(s.ch->isMoving);
  s.runFor(3);
  EXPECT_EQ(s.r.seq, (std::vector<std::string>{"started", "stopped", "turnRight", "reached"}));
}

// The arrival is remembered for mesh walks with a turn too, so the second call reports it before
// returning, without waiting for a frame.
TEST(Char3DNav, MoveToTheWayPointItStandsAtArrivesAtOnce) {
  Stage s("Char3DNav");
  Node* wp = s.target("WP", {1, 0, 0}, 90, true);
  s.ch->MoveTo(wp->ref());
  s.runFor(3);
  ASSERT_EQ(s.r.count("reached"), 1);
  s.ch->MoveTo(wp->ref());
  EXPECT_EQ(s.r.count("reached"), 2);
  EXPECT_TRUE(s.c3()->targetReached);
}

// The parameter is agent speed times factor: 2 * 0.5 = 1. Five units take 2.5 s, so after 0.5 s
// the figure is still walking. SetToNormalSpeed writes exactly 1, whatever the factor.
TEST(Char3DNav, TheWalkSetsTheAnimationSpeedFromTheAgent) {
  Stage s("Char3DNav");
  s.agent->speed_ = 2;
  s.c3()->AnimationMovementSpeedFactor = 0.5f;
  s.ch->MoveTo(s.target("WP", {5, 0, 0})->ref());
  s.runFor(0.5);
  EXPECT_NEAR(s.anim->getFloat("movement_speed"), 1.0f, 1e-3f);
  s.c3()->SetToNormalSpeed();
  EXPECT_EQ(s.anim->getFloat("movement_speed"), 1.0f);
}

// The two lists pair up by index: "Wave" with "FlagUp" and "Dig" with "Shovel". "Lonely" has index
// 2, past the end of the second list, so it reaches the figure's own animator but neither the prop
// nor OnAnimationStarted.
TEST(Char3DAnimation, AConnectedTriggerDrivesBothStateMachines) {
  Stage s("Char3D");
  Char3D* c = s.c3();
  auto* prop = s.fig->addComponent<RecordingAnimator>();
  c->triggeredAnimator = InterfaceRef<AnimationParameters>(prop);
  c->triggerAnimation = {"Wave", "Dig", "Lonely"};
  c->triggeredAnimation = {"FlagUp", "Shovel"};
  // The setup frame ran while the lists were still empty, so Init is called again now that they
  // are filled.
  c->Init();
  int started = 0;
  c->OnAnimationStarted.addListener([&] { ++started; });
  c->PlayAnimation("Wave");
  EXPECT_EQ(s.anim->triggers.back(), "Wave");
  EXPECT_EQ(prop->triggers, (std::vector<std::string>{"FlagUp"}));
  EXPECT_EQ(started, 1);
  c->PlayAnimation("Lonely");  // no partner: not connected
  c->PlayAnimation("Sit");
  EXPECT_EQ(prop->triggers.size(), 1u);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(s.anim->count("Lonely"), 1u);
  EXPECT_EQ(s.anim->count("Sit"), 1u);
}

// SetAlternativeIdle switches to the name already stored in `alternativeToIdle` and does not use
// its argument, which is why "_sleepy" is triggered and not "ignored".
TEST(Char3DAnimation, IdleRequests) {
  Stage s("Char3D");
  Char3D* c = s.c3();
  c->alternativeToIdle = "_sleepy";
  c->ReturnToIdleAnimation();
  EXPECT_EQ(s.anim->triggers.back(), "_idle");
  EXPECT_TRUE(s.tw.log().contains("!IDLE!"));
  c->SetAlternativeIdle("ignored");
  c->ReturnToIdleAnimation();
  EXPECT_EQ(s.anim->triggers.back(), "_sleepy");
  c->SetToDefaultIdle();
  EXPECT_TRUE(c->returnToIdle);
  // "a" stands at indexes 0 and 2, and the search goes on after a hit, so 2 is chosen. A name that
  // is not found leaves the earlier choice in place.
  c->animationTriggerPropabilies = {{"a", 1}, {"b", 1}, {"a", 2}};
  c->SetIdleAnimation("a");
  EXPECT_EQ(c->currentAnimationIndex, 2) << "the last match";
  c->SetIdleAnimation("missing");
  EXPECT_EQ(c->currentAnimationIndex, 2) << "unchanged";
}

// References in the scene data have the form "#id" for a node and "#id/Type" for a component. The
// types must be registered before loading so that the scene can create them by name.
TEST(Char3DScene, SettingsAndBindingsLoadFromAScene) {
  TestWorld tw;
  registerCharacterTypes(tw->registry());
  registerCharacterFakes(tw->registry());
  nlohmann::json nodes = nlohmann::json::array(
      {{{"id", "fox"},
        {"name", "Fox"},
        {"components",
         {{{"type", "ScriptedAgent"}},
          {{"type", "RecordingAnimator"}},
          {{"type", "Char3D"},
           {"characterAnimator", "#fox/RecordingAnimator"},
           {"animationTriggerPropabilies", {{{"triggerName", "_idle2"}, {"propability", 0.3}}}},
           {"OnCharacterTargetReached", {{{"target", "#fox/Char3D"}, {"op", "PlayAnimation"}, {"arg", "Wave"}}}}}}}},
       {{"id", "wp"},
        {"name", "WP"},
        {"position", {1, 0, 0}},
        {"components", {{{"type", "WayPoint"}, {"LookAt", false}, {"gizmoSize", 0.2}, {"achse", 1}}}}},
       {{"id", "go"},
        {"name", "Go"},
        {"components", {{{"type", "Char3D"}, {"OnMovementStarted", {{{"target", "#fox/Char3D"}, {"op", "MoveTo"}, {"arg", "#wp"}}}}}}}}});
  auto err = tw->loadSceneJson({{"name", "t"}, {"nodes", nodes}}, "t");
  ASSERT_FALSE(err) << err->message();
  tw.step();
  auto* fox = tw->find("Fox")->getComponent<Char3D>();
  EXPECT_EQ(tw->find("Fox")->getComponent<RecordingAnimator>()->count("Wave"), 0u) << "no arrival before any walk";
  ASSERT_EQ(fox->animationTriggerPropabilies.size(), 1u);
  EXPECT_EQ(fox->animationTriggerPropabilies[0].triggerName, "_idle2");
  // The "Go" character never walks; its event is fired by hand to run the bound MoveTo on the fox.
  // The fox's own arrival then runs its bound PlayAnimation, so one "Wave" proves both bindings
  // and their arguments.
  tw->find("Go")->getComponent<Char3D>()->OnMovementStarted.invoke();
  tw.runFor(2);
  EXPECT_NEAR(glm::distance(tw->find("Fox")->position(), Vec3(1, 0, 0)), 0.0f, 1e-4f);
  EXPECT_EQ(tw->find("Fox")->getComponent<RecordingAnimator>()->count("Wave"), 1u);
}

}  // namespace
}  // namespace fp::test
