/*
 * Plays one short animation clip on a hand-stepped clock and records the order in which its timed
 * events come out as listener calls. The clip's op names reach two forwarding components on the
 * animator's node, and their events append to a shared list. Stepping to just before and just
 * after the clip's end pins down when each one fires.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/animation_finished.h"
#include "characters/event_at_animation_end.h"
#include "characters/register_animation_types.h"
#include "platform/anim/anim_types.h"
#include "platform/anim/animator.h"
#include "platform/core/registry.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// A clip played once with "Started" at its start and "Finished" and "AnimationFinished"
// at its end: the forwarders on the animator's node fire their events, in clip order.
TEST(AnimationForwarders, ClipEventsFireTheirEvents) {
  TestWorld w;
  registerAnimTypes(w->registry());
  registerAnimationCharacterTypes(w->registry());
  Node* n = w->createNode("Figure");
  auto* fin = n->addComponent<AnimationFinished>();
  auto* end = n->addComponent<EventAtAnimationEnd>();
  auto* a = n->addComponent<Animator>();
  ASSERT_TRUE(a->loadJson(nlohmann::json::parse(R"({
      "clips": {"wave": {"length": 1, "loop": false, "events": [
          {"time": 0, "op": "Started"}, {"time": 1, "op": "Finished"}, {"time": 1, "op": "AnimationFinished"}]}},
      "states": [{"name": "Wave", "clip": "wave"}]})"),
                          "wave"));
  std::vector<std::string> order;
  fin->OnAnimationStarted.addListener([&] { order.push_back("started"); });
  fin->OnAnimationFinished.addListener([&] { order.push_back("finished"); });
  end->OnAnimationFinshed.addListener([&] { order.push_back("end"); });
  w.step(1, 0.02);
  EXPECT_EQ(order, (std::vector<std::string>{"started"}));
  // 49 steps of 0.02 s make 0.98 s, just short of the events at 1 s.
  w.step(48, 0.02);
  EXPECT_EQ(order, (std::vector<std::string>{"started"}));
  // 54 steps make 1.08 s, past the end of the clip.
  w.step(5, 0.02);
  EXPECT_EQ(order, (std::vector<std::string>{"started", "finished", "end"}));
  // Another second would replay the events if the clip looped.
  w.step(50, 0.02);
  EXPECT_EQ(order.size(), 3u);  // played once
  EXPECT_EQ(w.warnings("animation event"), 0u);
}

}  // namespace
}  // namespace fp::test
