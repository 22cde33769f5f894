/*
 * Runs the Animator on a small figure of nodes and checks the poses, events, state hooks and
 * warnings that come out. A machine is given as JSON, directly through loadJson or as a file in a
 * content folder. The tests then set parameters and move the world on in fixed steps, so expected
 * values follow from steps times step length. Hearer stands on the animated node and records what
 * the animator calls. The animation types must be registered before a machine or node that names
 * them is built.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/anim/anim_types.h"
#include "platform/core/registry.h"
#include "tests/platform/anim/machines.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// Takes the machine's events as operations and logs the state hooks it is attached to.
struct Hearer : Component, AnimatorStateBehaviour {
  std::vector<std::string> heard;
  void Breathe() { heard.push_back("Breathe"); }
  void StepLeft() { heard.push_back("StepLeft"); }
  void OnStateEnter(AnimationParameters&, const AnimatorStateInfo& s) override {
    heard.push_back("enter " + std::string(s.name));
  }
  // Runs on every update, so it keeps just the latest values and adds nothing to the list, which
  // would otherwise fill up with entries.
  void OnStateUpdate(AnimationParameters& p, const AnimatorStateInfo& s) override {
    lastTime = s.normalizedTime;
    lastSpeed = p.getFloat("speed");
  }
  void OnStateExit(AnimationParameters&, const AnimatorStateInfo& s) override {
    heard.push_back("exit " + std::string(s.name));
  }
  // Starts at -1, which no update in these tests produces, so a hook that never ran can be told
  // from one that ran at time 0.
  float lastTime = -1, lastSpeed = -1;
};

class AnimatorTest : public ::testing::Test {
 protected:
  TestWorld w;
  Node* root = nullptr;
  Node* body = nullptr;
  Node* leg = nullptr;
  void SetUp() override {
    registerAnimTypes(w->registry());
    // A machine refers to the behaviour and its operations by name, so the names must be in the
    // registry before loadJson runs.
    w->registry().add<Hearer>("Hearer").op("Breathe", &Hearer::Breathe).op("StepLeft", &Hearer::StepLeft);
    root = w->createNode("Figure");
    body = w->createNode("Body", root);
    leg = w->createNode("Leg", body);
    // The rest pose is neither zero nor unturned, so an animator that overwrote it instead of
    // adding to it would be noticed: 0.05 on top of 1 gives 1.05.
    body->setLocalPosition({0, 1, 0});
    leg->setLocalEulerAngles({0, 0, 10});
  }
};

TEST_F(AnimatorTest, MovesPartsFromTheirRestPose) {
  auto* a = root->addComponent<Animator>();
  ASSERT_TRUE(a->loadJson(basicMachine(), "basic"));
  w.step(25, 0.01);  // Idle: body up by 0.05 at 0.25 s
  EXPECT_NEAR(body->localPosition().y, 1.05f, 1e-3);
  a->setTrigger("Move");
  // The first step lets the machine take the trigger; the walk's time is counted over the steps
  // that follow.
  w.step(1, 0.01);
  w.step(30, 0.01);  // blend over, walk at 0.3 s of 0.5: leg swings 32 degrees about x
  EXPECT_EQ(a->currentStateName(), "Walk");
  // Rest rotation, then 32 degrees about x (0.3 s: between 40 at 0.25 s and 0 at 0.5 s).
  const Quat swing = glm::inverse(quatFromEuler({0, 0, 10})) * leg->localRotation();
  EXPECT_NEAR(glm::degrees(glm::angle(swing)), 32, 0.1);
  // An axis and angle can also be given with both signs turned round, so the sign of x is ignored.
  EXPECT_NEAR(std::abs(glm::axis(swing).x), 1, 1e-3);
}

TEST_F(AnimatorTest, EventsCallTheNodesOperationsInOrder) {
  auto* h = root->addComponent<Hearer>();
  auto* a = root->addComponent<Animator>();
  ASSERT_TRUE(a->loadJson(nlohmann::json::parse(R"({
      "clips": {"c": {"length": 1, "events": [{"time": 0.2, "op": "StepLeft"}, {"time": 0.6, "op": "Breathe"},
                                             {"time": 0.6, "op": "Nobody"}]}},
      "states": [{"name": "S", "clip": "c", "behaviours": ["Hearer"]}]})"),
                          "events"));
  std::vector<std::string> all;
  // This listener hears every event, including Nobody, for which the node has no operation; the
  // Hearer's list must not contain it.
  a->OnAnimationEvent.addListener([&](std::string op) { all.push_back(op); });
  w.step(1, 0.1);
  EXPECT_EQ(h->heard, (std::vector<std::string>{"enter S"}));
  w.step(2, 0.1);  // 0.3 s
  EXPECT_EQ(h->heard, (std::vector<std::string>{"enter S", "StepLeft"}));
  w.step(10, 0.1);  // 1.3 s: the second loop's StepLeft too
  EXPECT_EQ(h->heard, (std::vector<std::string>{"enter S", "StepLeft", "Breathe", "StepLeft"}));
  // The two events at 0.6 s keep the order they have in the file.
  EXPECT_EQ(all, (std::vector<std::string>{"StepLeft", "Breathe", "Nobody", "StepLeft"}));
  // The normalized time is not wrapped at the end of a loop: 13 steps of 0.1 s in a clip of 1 s
  // give 1.3.
  EXPECT_NEAR(h->lastTime, 1.3f, 1e-3);
}

TEST_F(AnimatorTest, UnknownEventWarnsOnce) {
  auto* a = root->addComponent<Animator>();
  ASSERT_TRUE(a->loadJson(nlohmann::json::parse(R"({
      "clips": {"c": {"length": 0.1, "events": [{"time": 0.05, "op": "Nobody"}]}},
      "states": [{"name": "S", "clip": "c"}]})"),
                          "events"));
  // 20 steps of 0.02 s are 0.4 s, about four loops of this clip, so the event comes up several
  // times but warns once.
  w.step(20, 0.02);
  EXPECT_EQ(w.warnings("animation event 'Nobody'"), 1u);
}

TEST_F(AnimatorTest, BehaviourHooksSeeTheStateAndParameters) {
  auto* h = root->addComponent<Hearer>();
  nlohmann::json j = basicMachine();
  j["states"][1]["behaviours"] = {"Hearer"};  // Walk
  auto* a = root->addComponent<Animator>();
  ASSERT_TRUE(a->loadJson(j, "basic"));
  w.step(1, 0.02);
  a->setTrigger("Move");
  a->setFloat("speed", 2);
  w.step(3, 0.02);
  EXPECT_EQ(h->heard, (std::vector<std::string>{"enter Walk", "StepLeft"}));
  EXPECT_EQ(h->lastSpeed, 2);
  // The step that enters the state adds no time, so two steps count: speed 2 * 0.04 s / 0.5 s of
  // clip = 0.16.
  EXPECT_NEAR(h->lastTime, 2 * 0.04f / 0.5f, 1e-4);
  a->setTrigger("Stop");
  w.step(1, 0.02);
  // Just Walk carries the behaviour, so entering the next state adds nothing to the list.
  EXPECT_EQ(h->heard, (std::vector<std::string>{"enter Walk", "StepLeft", "exit Walk"}));
}

TEST_F(AnimatorTest, UnknownAndMistypedParametersWarnOnceAndChangeNothing) {
  auto* a = root->addComponent<Animator>();
  ASSERT_TRUE(a->loadJson(basicMachine(), "basic"));
  a->setTrigger("Fly");
  a->setTrigger("Fly");
  // Move exists but is a trigger. Setting it as a float must be refused, and must not set the
  // trigger by accident either.
  a->setFloat("Move", 3);
  EXPECT_EQ(w.warnings("no parameter 'Fly'"), 1u);
  EXPECT_EQ(w.warnings("'Move' is not a float"), 1u);
  EXPECT_FALSE(a->getTrigger("Move"));
  EXPECT_EQ(a->getFloat("Fly"), 0);
}

struct BrokenFile {
  const char* what;
  const char* text;  // nullptr: no file
  const char* reason;
};

TEST(AnimatorFile, BrokenFileIsLoggedAndThePartsKeepTheirRestPose) {
  const std::vector<BrokenFile> cases = {
      {"missing file", nullptr, "cannot read animation file"},
      {"not JSON", "{ \"states\": [ ", "is not JSON"},
      {"wrong content", R"({"states": [{"name": "A", "clip": "gone"}]})", "refused at '/states/0/clip': no clip 'gone'"},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    // In the first case no file is written, so the animator looks for a path that does not exist.
    if (c.text) dir.write("animations/fig.json", c.text);
    TestWorld w(dir.path());
    registerAnimTypes(w->registry());
    Node* root = w->createNode("Figure");
    Node* body = w->createNode("Body", root);
    body->setLocalPosition({0, 1, 0});
    auto a = std::make_shared<Animator>();
    // The reference is set before the component is attached, so the animator already knows its
    // file when it starts.
    a->controller = {"animation", "fig"};
    root->addComponent(a);
    w.step(10, 0.02);
    EXPECT_FALSE(a->loaded()) << c.what;
    // Ten steps have run, yet there is one warning: a failed load is not tried and reported again
    // on each step.
    EXPECT_EQ(w.warnings(c.reason), 1u) << c.what;
    EXPECT_EQ(w.warnings("fig.json"), 1u) << c.what;  // the path is named
    EXPECT_EQ(body->localPosition(), Vec3(0, 1, 0)) << c.what;
    a->setTrigger("Move");  // no machine: quietly nothing
    EXPECT_EQ(a->currentStateName(), "") << c.what;
  }
}

TEST(AnimatorFile, LoadsFromTheContentFolderByName) {
  TempFolder dir;
  dir.write("animations/fig.json", basicMachine().dump());
  TestWorld w(dir.path());
  registerAnimTypes(w->registry());
  auto nodes = nlohmann::json::parse(R"([{"name": "Figure", "components": [{"type": "Animator", "controller": "animation:fig"}],
                                          "children": [{"name": "Body"}]}])");
  std::vector<std::shared_ptr<Node>> out;
  // A result that counts as false means that the nodes were built; out then holds the top-level
  // nodes.
  ASSERT_FALSE(w->buildNodes(nodes, "test", out));
  auto* a = out[0]->getComponent<Animator>();
  ASSERT_NE(a, nullptr);
  // The text animation:fig is split at the colon into the kind of asset and its name.
  EXPECT_EQ(a->controller, (AssetRef{"animation", "fig"}));
}

TEST_F(AnimatorTest, MissingPartIsNamedOnceOthersStillMove) {
  nlohmann::json j = basicMachine();
  // Adds a track for a part the figure does not have, beside the one for the body.
  j["clips"]["idle"]["tracks"]["Tail"] = {{"position", {{0, 0, 1, 0}}}};
  auto* a = root->addComponent<Animator>();
  ASSERT_TRUE(a->loadJson(j, "basic"));
  w.step(25, 0.01);
  EXPECT_EQ(w.warnings("no part 'Tail'"), 1u);
  // The same pose as without the extra track: the missing part is left out and the rest of the
  // clip still plays.
  EXPECT_NEAR(body->localPosition().y, 1.05f, 1e-3);
}

}  // namespace
}  // namespace fp::test

namespace fp::test {
namespace {

TEST(AnimatorStart, StartsInTheNamedStateOrWarns) {
  // A start state the machine knows is used as it is; Nowhere is unknown, so the machine falls
  // back to Idle and gives one warning.
  for (auto [start, expect, warn] : {std::tuple{"Sit", "Sit", 0u}, std::tuple{"Nowhere", "Idle", 1u}, std::tuple{"", "Idle", 0u}}) {
    TestWorld w;
    registerAnimTypes(w->registry());
    Node* root = w->createNode("Figure");
    w->createNode("Body", root);
    auto a = std::make_shared<Animator>();
    a->startState = start;
    root->addComponent(a);
    ASSERT_TRUE(a->loadJson(basicMachine(), "basic"));
    w.step(1, 0.02);
    EXPECT_EQ(a->currentStateName(), expect) << start;
    // The start state is entered directly: coming to Sit by a blend from Idle would still be in
    // transition after this one short step.
    EXPECT_FALSE(a->inTransition()) << start;
    EXPECT_EQ(w.warnings("no start state"), warn) << start;
  }
}

}  // namespace
}  // namespace fp::test
