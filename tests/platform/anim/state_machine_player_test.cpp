/*
 * Drives the shared basic machine frame by frame and checks its state, blend weight, clip time,
 * events and sampled pose, then feeds broken machine files to the parser. Most tests set
 * parameters by name on the fixture's player, let some frames pass and look at the outcome; the
 * order matters, since a parameter only takes effect in a later update. A recorder passed into
 * each of those updates turns callbacks into a list of strings, so order and absence can be
 * checked with one comparison. Clip sampling and file errors are tested without a player.
 */
#include "platform/anim/state_machine_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/anim/machines.h"

namespace fp::test {
namespace {

// Needs asset set before the first callback, because states arrive as indices and are looked up
// there for their names. The pointer does not own the asset; the fixture's shared_ptr keeps it
// alive.
struct Recorder : StateMachineListener {
  const StateMachineAsset* asset = nullptr;
  std::vector<std::string> calls;
  void stateEntered(size_t s) override { calls.push_back("enter " + asset->states[s].name); }
  void stateExited(size_t s) override { calls.push_back("exit " + asset->states[s].name); }
  void eventPassed(const ClipEvent& e) override { calls.push_back(e.op); }
};

// The asset is declared before the player because members are initialised in declaration order and
// the player is built from it. GoogleTest makes a new fixture for each test, so parameters and
// recorded calls do not carry over.
class Player : public ::testing::Test {
 protected:
  std::shared_ptr<const StateMachineAsset> asset = parseStateMachine(basicMachine(), "basic");
  StateMachinePlayer player{asset};
  Recorder rec;
  void SetUp() override { rec.asset = asset.get(); }
  // The lookup result is dereferenced unchecked, so the name has to exist in the machine.
  size_t param(const char* n) { return *asset->findParameter(n); }
  std::string state() { return asset->states[player.currentState()].name; }
  // Many small updates rather than one long one: transitions are checked per update, so step(2)
  // can take a trigger in the first frame and act from the new state in the second.
  void step(int frames, float dt = 0.02f) {
    for (int i = 0; i < frames; ++i) player.update(dt, &rec);
  }
};

// What the machine does after a parameter change and some frames of 0.02 s.
struct Row {
  const char* what;
  // Empty means nothing changes and the machine just runs on from the row before.
  std::vector<std::pair<const char*, float>> set;  // parameter, value (triggers: 1)
  int frames;
  const char* state;
  bool inTransition;
  float weight;  // of the current state
};

// The rows share one player and build on each other, so moving or removing one changes the start
// of those after it. The Move row ends with weight 0 because the blend starts at the end of that
// update; five more frames make 0.1 s of 0.2 s, hence 0.5. StandUp, set in Walk, is still waiting
// when Sit is reached and is taken one frame later, although the 0.5 s blend into Sit has only
// begun. The last row runs 52 frames, 1.04 s, to get past the 1 s clip.
TEST_F(Player, TransitionsAndBlendsAsATable) {
  const std::vector<Row> rows = {
      {"starts in the default state", {}, 1, "Idle", false, 1},
      {"a trigger moves on and starts the blend", {{"Move", 1}}, 1, "Walk", true, 0},
      {"half way through the 0.2 s blend", {}, 5, "Walk", true, 0.5f},
      {"the blend is over", {}, 5, "Walk", false, 1},
      {"a trigger the state has no transition for does nothing", {{"StandUp", 1}}, 3, "Walk", false, 1},
      {"any state reaches Sit", {{"SitDown", 1}}, 1, "Sit", true, 0},
      {"the waiting StandUp is taken in Sit with no blend", {}, 1, "Idle", false, 1},
      {"a bool condition", {{"wave", 1}}, 1, "Wave", false, 1},
      {"exit time 1 of a clip played once", {{"wave", 0}}, 52, "Idle", false, 1},
  };
  for (const auto& r : rows) {
    for (auto [n, v] : r.set) player.setValue(param(n), v);
    step(r.frames);
    EXPECT_EQ(state(), r.state) << r.what;
    EXPECT_EQ(player.inTransition(), r.inTransition) << r.what;
    EXPECT_NEAR(player.currentWeight(), r.weight, 1e-4) << r.what;
  }
}

// Both triggers are set in the same frame, but only one transition is taken per update: Move leads
// to Walk, and Stop is left for the frame after.
TEST_F(Player, TakenTriggersAreConsumedOthersStay) {
  step(1);
  player.setValue(param("Move"), 1);
  player.setValue(param("Stop"), 1);
  step(1);
  EXPECT_EQ(state(), "Walk");
  EXPECT_EQ(player.value(param("Move")), 0);
  // Stop was set while idle: it waits, and Walk takes it on its next check.
  step(1);
  EXPECT_EQ(state(), "Idle");
  EXPECT_EQ(player.value(param("Stop")), 0);
}

// Walk lists Move under "consumes", so a Move that arrives there is cleared though no transition
// uses it. Without that it would wait like Stop in the test above and send Idle straight back to
// Walk.
TEST_F(Player, AStateDropsTheTriggersItConsumes) {
  player.setValue(param("Move"), 1);
  step(2);
  ASSERT_EQ(state(), "Walk");
  player.setValue(param("Move"), 1);  // walking already
  step(1);
  EXPECT_EQ(player.value(param("Move")), 0);
  player.setValue(param("Stop"), 1);
  step(2);
  EXPECT_EQ(state(), "Idle");  // and stays: no old Move to walk off with
  step(5);
  EXPECT_EQ(state(), "Idle");
}

// The "*" transition matches Sit as well, so without this rule a second SitDown would start the
// clip again from 0. The trigger keeps its value 1 because no transition took it.
TEST_F(Player, AnyStateDoesNotRestartItsOwnTarget) {
  player.setValue(param("SitDown"), 1);
  step(1);
  ASSERT_EQ(state(), "Sit");
  step(10);
  const float t = player.normalizedTime();
  player.setValue(param("SitDown"), 1);
  step(1);
  EXPECT_EQ(state(), "Sit");
  EXPECT_GT(player.normalizedTime(), t);  // not restarted
  EXPECT_EQ(player.value(param("SitDown")), 1);  // not taken
}

TEST_F(Player, ExitTimeWaitsForTheWholeClip) {
  player.setValue(param("wave"), 1);
  step(1);
  // Cleared so that Idle does not go straight back to Wave once the clip is over.
  player.setValue(param("wave"), 0);
  ASSERT_EQ(state(), "Wave");
  step(49);  // 0.98 s
  EXPECT_EQ(state(), "Wave");
  // Brings the total to 51 frames, 1.02 s; the spare frame keeps rounding in the summed 0.02 s
  // steps from deciding the result.
  step(2);
  EXPECT_EQ(state(), "Idle");
}

TEST_F(Player, SpeedParameterScalesPlayback) {
  player.setValue(param("Move"), 1);
  step(1);
  const float t0 = player.normalizedTime();
  step(5);  // 0.1 s of a 0.5 s clip
  EXPECT_NEAR(player.normalizedTime() - t0, 0.2f, 1e-4);
  player.setValue(param("speed"), 2);
  // At speed 2 these 0.1 s count as 0.2 s of clip, 0.4 of its length, on top of the 0.2 from
  // before. The sum of 0.6 stays inside the first loop.
  step(5);
  EXPECT_NEAR(player.normalizedTime() - t0, 0.6f, 1e-4);
}

TEST_F(Player, EventsFireInOrderAcrossLoops) {
  step(1);  // Idle, 0.02 s
  // Drops whatever the first update reported, so the next list holds only the change of state.
  rec.calls.clear();
  player.setValue(param("Move"), 1);
  step(1);  // enters Walk at the end of this update
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"exit Idle", "enter Walk"}));
  rec.calls.clear();
  step(1, 0.1f);  // 0 → 0.1 s: the event at 0 fires on the first advance
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"StepLeft"}));
  rec.calls.clear();
  // The 0.2 s blend is only half done when this step begins, yet Idle's own Breathe at 0.5 s is
  // not in the list: the state being left reports no events here.
  step(1, 0.8f);  // 0.1 → 0.9 s: 0.25, 0.5 (next loop's 0), 0.75
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"StepRight", "StepLeft", "StepRight"}));
  rec.calls.clear();
  step(1, 0.05f);  // 0.9 → 0.95 s: nothing
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(Player, EventAtTheEndOfAOnceClipFiresOnce) {
  player.setValue(param("SitDown"), 1);
  step(1);
  rec.calls.clear();
  // 1.2 s, well past the end of the 1 s clip, so an event repeated on each frame after the end
  // would show up in the list.
  step(60);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"SatDown"}));
}

TEST_F(Player, PoseBlendsBetweenStatesAndClips) {
  const size_t body = 0;  // "Body" is the first part named
  ASSERT_EQ(asset->parts[body], "Body");
  std::vector<PartOffset> pose;
  step(25, 0.01f);  // Idle at 0.25 s: half way up to 0.1
  player.samplePose(pose);
  EXPECT_NEAR(pose[body].position.y, 0.05f, 1e-4);

  // 1D blend: mix 0.5 between idle (at 0.5 of its loop: 0.1) and sit (at 0.5: -0.15).
  player.setValue(param("mix"), 0.5f);
  // Duration 0 makes Mixed the only state in the pose. No transition leads to it, so the test has
  // to ask for it directly.
  player.crossFade(*asset->findState("Mixed"), 0);
  step(1, 0.5f);
  player.samplePose(pose);
  EXPECT_NEAR(pose[body].position.y, 0.5f * 0.1f + 0.5f * -0.15f, 1e-4);
  // No update runs between this and the next sample: the blend parameter is read when the pose is
  // sampled.
  player.setValue(param("mix"), 1);
  player.samplePose(pose);
  EXPECT_NEAR(pose[body].position.y, -0.15f, 1e-4);
  player.setValue(param("mix"), 7);  // clamped to the last clip
  player.samplePose(pose);
  EXPECT_NEAR(pose[body].position.y, -0.15f, 1e-4);
}

// The state being left keeps playing during the fade. If idle stood still at 0.5 s, the result
// would be 0.5 * 0.1 - 0.075 = -0.025 instead of -0.075.
TEST_F(Player, CrossFadeMixesTheTwoStates) {
  std::vector<PartOffset> pose;
  step(50, 0.01f);  // Idle at 0.5 s: y 0.1
  player.crossFade(*asset->findState("Sit"), 1.0f);
  step(1, 0.5f);  // idle at 1.0 → 0; sit at 0.5 → -0.15; weight 0.5
  player.samplePose(pose);
  EXPECT_NEAR(pose[0].position.y, 0.5f * 0.0f + 0.5f * -0.15f, 1e-4);
}

TEST(ClipSample, SmoothEasesLinearDoesNot) {
  AnimationClip c;
  c.length = 1;
  c.tracks.push_back({"P", {{0, Vec3(0)}, {1, Vec3(1, 0, 0)}}, {{0, quatFromEuler({0, 0, 0})}, {1, quatFromEuler({0, 90, 0})}}, {}});
  c.interpolation = Interpolation::Linear;
  EXPECT_NEAR(c.sample(0, 0.25f).position.x, 0.25f, 1e-5);
  c.interpolation = Interpolation::Smooth;
  // Smooth eases with 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. At 0.5 it gives 0.5
  // again, so the middle of the clip cannot tell the two modes apart.
  EXPECT_NEAR(c.sample(0, 0.25f).position.x, 0.15625f, 1e-5);
  EXPECT_NEAR(c.sample(0, 0.5f).position.x, 0.5f, 1e-5);
  const Vec3 e = eulerFromQuat(c.sample(0, 0.5f).rotation);
  EXPECT_NEAR(e.y, 45, 1e-2);
  EXPECT_EQ(c.sample(0, 9).scale, Vec3(1));  // no scale keys: rest scale
  EXPECT_NEAR(c.sample(0, 9).position.x, 1, 1e-5);  // clamped to the end
}

struct BadCase {
  const char* what;
  // A merge patch joins objects key by key but replaces arrays whole. A patch on "idle" keeps the
  // keys it does not name, while one on "states" or "transitions" leaves only its own entries,
  // which is why the expected indices start at 0.
  const char* patch;  // JSON merge patch on the basic machine
  const char* pointer;
  const char* reason;
};

// A patch can break more than it aims at: replacing "states" also removes the default state Idle.
// The expected pointer therefore fixes which error is reported first, and changing the order of
// the parser's checks can fail these cases.
TEST(StateMachineFile, BrokenFilesAreRefusedWithWhereAndWhy) {
  const std::vector<BadCase> cases = {
      {"no states", R"({"states": []})", "/states", "at least one state"},
      {"unknown clip", R"({"states": [{"name": "A", "clip": "nope"}]})", "/states/0/clip", "no clip 'nope'"},
      {"unknown state in a transition", R"({"transitions": [{"from": "Idle", "to": "Nowhere", "when": [{"parameter": "Move"}]}]})",
       "/transitions/0/to", "no state 'Nowhere'"},
      {"transition firing every frame", R"({"transitions": [{"from": "Idle", "to": "Walk"}]})", "/transitions/0",
       "condition or an exit time"},
      {"float compared as trigger", R"({"transitions": [{"from": "Idle", "to": "Walk", "when": [{"parameter": "speed"}]}]})",
       "/transitions/0/when/0", "\"greater\" or \"less\""},
      {"keys out of order", R"({"clips": {"idle": {"length": 1, "tracks": {"B": {"position": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}}}}})",
       "/clips/idle/tracks/B/position/1/0", "increase"},
      {"key past the end", R"({"clips": {"idle": {"length": 1, "tracks": {"B": {"scale": [[2, 1, 1, 1]]}}}}})",
       "/clips/idle/tracks/B/scale/0/0", "outside"},
      {"zero length", R"({"clips": {"idle": {"length": 0}}})", "/clips/idle/length", "above 0"},
      {"unknown key", R"({"clips": {"idle": {"length": 1, "lenght": 2}}})", "/clips/idle/lenght", "unknown key"},
      {"bad parameter type", R"({"parameters": [{"name": "x", "type": "int"}]})", "/parameters/0/type", "expected"},
      {"duplicate state", R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name", "second state"},
      {"blend on a trigger", R"({"states": [{"name": "A", "blend": {"parameter": "Move", "clips": [["idle", 0]]}}]})",
       "/states/0/blend/parameter", "not a float"},
      {"event without op", R"({"clips": {"idle": {"length": 1, "events": [{"time": 0.5}]}}})", "/clips/idle/events/0/op",
       "operation name"},
  };
  for (const auto& c : cases) {
    nlohmann::json j = basicMachine();
    j.merge_patch(nlohmann::json::parse(c.patch));
    try {
      parseStateMachine(j, "bad");
      // Does not end the test, unlike FAIL, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const AnimationAssetError& e) {
      EXPECT_EQ(e.pointer, c.pointer) << c.what;
      // Looks for a fragment only, so the wording around it may change.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace fp::test
