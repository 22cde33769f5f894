// Lifecycle relays: start, enable and disable reach the listeners; Disable hides the
// node only after its delay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "tests/support/test_world.h"
#include "ui/on_enable_event.h"

namespace fp::test {
namespace {

// Checks that OnEnableEvent passes its node's lifecycle on to listeners, and that Disable waits
// before it deactivates the node. Each of the four events appends a word to seen, so the tests
// compare the order of events as well as their number. The node stays inactive until a test
// activates it, which means the listeners are attached before the first enable and miss nothing.
struct RelayFixture : ::testing::Test {
  std::vector<std::string> seen;  // before the world: its teardown still disables the relay
  TestWorld tw;
  Node* node = nullptr;
  OnEnableEvent* relay = nullptr;

  void SetUp() override {
    node = tw->createNode("Panel");
    node->setActive(false);
    relay = node->addComponent<OnEnableEvent>();
    relay->EnableEvent.addListener([this] { seen.push_back("enable"); });
    relay->StartEvent.addListener([this] { seen.push_back("start"); });
    relay->DisableEvent.addListener([this] { seen.push_back("disable"); });
    relay->DelayedDisableEvent.addListener([this] { seen.push_back("delayed"); });
  }
};

TEST_F(RelayFixture, StartEnableAndDisableReachTheListeners) {
  node->setActive(true);
  tw.step();
  node->setActive(false);
  node->setActive(true);
  tw.step();
  // Enable comes before start, because start waits for the first frame. The second activation
  // raises enable but no second start.
  EXPECT_EQ(seen, (std::vector<std::string>{"enable", "start", "disable", "enable"}));
}

TEST_F(RelayFixture, DisableWaitsItsDelayBeforeHidingTheNode) {
  relay->delayTime = 0.5f;
  node->setActive(true);
  tw.step();
  // Drops the "enable" and "start" entries, so the list below holds only what Disable causes.
  seen.clear();
  relay->Disable();
  // This event is raised within the call itself, before any time has passed, and so can begin a
  // closing animation.
  EXPECT_EQ(seen, (std::vector<std::string>{"delayed"}));
  // 0.4 s is short of the 0.5 s delay; the further 0.2 s makes 0.6 s and passes it.
  tw.runFor(0.4);
  EXPECT_TRUE(node->activeSelf()) << "still shown while the closing plays";
  tw.runFor(0.2);
  EXPECT_FALSE(node->activeSelf());
  EXPECT_EQ(seen, (std::vector<std::string>{"delayed", "disable"}));
}

TEST_F(RelayFixture, WithNoDelayTheNodeHidesInTheNextTaskPass) {
  node->setActive(true);
  tw.step();
  // The delay keeps its default here. The node is checked only after a step, since the hiding runs
  // as a task and not inside the call.
  relay->Disable();
  tw.step();
  EXPECT_FALSE(node->activeSelf());
}

TEST(Relay, RegisteredByItsNames) {
  TestWorld tw;
  registerOnEnableEvent(tw->registry());
  const TypeInfo* t = tw->registry().find("OnEnableEvent");
  ASSERT_NE(t, nullptr);
  // Scenes bind these by string, so renaming one would break existing scene data.
  for (const char* s : {"EnableEvent", "StartEvent", "DisableEvent", "DelayedDisableEvent", "delayTime"})
    EXPECT_NE(t->findSetting(s), nullptr) << s;
  EXPECT_NE(t->findOp("Disable"), nullptr);
}

}  // namespace
}  // namespace fp::test
