/*
 * Plays text input scripts and direct device calls into a simulated device and checks the
 * keyboard, mouse, touch and XR states that result. The simulated device only queues events, so
 * the states change when drain() applies them; each test therefore acts, drains and then checks.
 * Clicks, dumps and quits reach the test through the player's callback instead. Values that last
 * one frame stay until beginInputFrame() clears them, which the device tests call by hand.
 */
#include "platform/input/script_player.h"

#include <gtest/gtest.h>

#include "platform/input/simulated_device.h"

namespace fp {
namespace {

// Applies what the simulated device queued, as the input system does each frame.
void drain(InputEventQueue& q, DeviceStates& d, double now) {
  // The time matters to touches, whose tap count depends on how quickly one follows another; the
  // other tests can pass 0.
  for (auto& e : q.take()) applyInputEvent(d, e, now);
}

TEST(ScriptPlayer, PlaysDueCommandsInOrder) {
  auto r = parseInputScript(
      "at 0 key down W\n"
      "at 0.1 click Start Button\n"
      "at 0.1 mouse move 100 50\n"
      "at 1 key up W\n"
      "at 1 dump out.json\n"
      "at 2 quit\n");
  ASSERT_TRUE(r.ok());
  InputEventQueue q;
  DeviceStates d;
  SimulatedDevice sim(q);
  std::vector<std::string> app;
  // The script is moved into the player, so r.script must not be used afterwards. The callback
  // writes to the local list by reference, which is why the list is declared before the player.
  ScriptPlayer player(std::move(*r.script), sim, [&](const ScriptCommand& c) {
    if (auto* click = std::get_if<script::Click>(&c.action)) app.push_back("click " + click->node);
    if (auto* dump = std::get_if<script::Dump>(&c.action)) app.push_back("dump " + dump->path);
    if (std::holds_alternative<script::Quit>(c.action)) app.push_back("quit");
  });

  EXPECT_EQ(player.advance(0.0), 1u);
  drain(q, d, 0);
  EXPECT_TRUE(d.keyboard.isDown(Key::W));
  EXPECT_TRUE(app.empty());

  // Ten frames of 0.1 s add up to slightly less than 1.0; the command at 1 still plays.
  double t = 0;
  for (int i = 0; i < 10; ++i) t += 0.1;
  // The four are the click and the mouse move at 0.1, and the key up and the dump at 1. One late
  // call catches up on everything due, in script order, and leaves only the quit at 2.
  EXPECT_EQ(player.advance(t), 4u);
  drain(q, d, t);
  EXPECT_FALSE(d.keyboard.isDown(Key::W));
  EXPECT_EQ(d.mouse.position, Vec2(100, 50));
  EXPECT_EQ(app, (std::vector<std::string>{"click Start Button", "dump out.json"}));
  EXPECT_FALSE(player.finished());
  EXPECT_EQ(player.advance(5), 1u);
  EXPECT_TRUE(player.finished());
  EXPECT_EQ(app.back(), "quit");
}

TEST(SimulatedDevice, UmlautKeyFollowsTheLayout) {
  InputEventQueue q;
  DeviceStates d;
  SimulatedDevice sim(q);
  auto r = parseInputScript("at 0 key down Ü");
  ASSERT_TRUE(r.ok());
  // Applied without a player, so the command's time plays no part.
  sim.apply(r.script->commands[0].action);
  drain(q, d, 0);
  EXPECT_TRUE(d.keyboard.isDown(Key::LeftBracket));  // where ü is on a German keyboard
  EXPECT_EQ(d.keyboard.layout.characterOf(Key::LeftBracket), U'ü');
}

TEST(SimulatedDevice, XrPressChangesOneControl) {
  InputEventQueue q;
  DeviceStates d;
  SimulatedDevice sim(q);
  auto r = parseInputScript(
      "at 0 xr right pos(0,1,0.5) rot(0,90,0)\n"
      "at 0 xr right press trigger\n"
      "at 0 xr right press thumbstick(1,0)\n"
      "at 0 xr left press grip\n");
  ASSERT_TRUE(r.ok());
  for (auto& c : r.script->commands) sim.apply(c.action);
  drain(q, d, 0);
  const auto& right = d.controller(XrHand::Right);
  EXPECT_TRUE(right.connected);
  // One pose command with both pos and rot must set both tracking bits.
  EXPECT_EQ(right.trackingState, kTrackingPosition | kTrackingRotation);
  EXPECT_EQ(right.device.position, Vec3(0, 1, 0.5f));
  EXPECT_FLOAT_EQ(right.trigger, 1);
  EXPECT_TRUE(right.triggerPressed);
  EXPECT_EQ(right.thumbstick, Vec2(1, 0));
  EXPECT_FALSE(right.gripPressed);
  EXPECT_TRUE(d.controller(XrHand::Left).gripPressed);
  // The script names only the two controllers, yet the head counts as connected too.
  EXPECT_TRUE(d.head.connected);
  // Releasing one control must keep the others: the thumbstick stays at (1, 0) from the script.
  sim.press(XrHand::Right, XrControl::Trigger, false);
  drain(q, d, 0);
  EXPECT_FALSE(d.controller(XrHand::Right).triggerPressed);
  EXPECT_EQ(d.controller(XrHand::Right).thumbstick, Vec2(1, 0));
}

TEST(Devices, TouchSlotsPhasesAndTaps) {
  InputEventQueue q;
  DeviceStates d;
  SimulatedDevice sim(q);
  sim.touch(7, TouchPhase::Began, {10, 10});
  sim.touch(9, TouchPhase::Began, {100, 10});
  sim.touch(9, TouchPhase::Moved, {110, 15});
  drain(q, d, 0);
  // Slots are filled in the order fingers land, so the finger's id is not the slot's index.
  EXPECT_EQ(d.touch.slots[0].finger, 7);
  EXPECT_EQ(d.touch.slots[1].finger, 9);
  EXPECT_EQ(d.touch.slots[1].phase, TouchPhase::Moved);
  // Began and Moved arrive in the same frame: the later phase wins, and the delta is (110, 15)
  // minus (100, 10).
  EXPECT_EQ(d.touch.slots[1].delta, Vec2(10, 5));
  EXPECT_EQ(d.touch.slots[0].tapCount, 1);
  beginInputFrame(d);
  EXPECT_EQ(d.touch.slots[1].delta, Vec2(0));
  sim.touch(7, TouchPhase::Ended, {10, 10});
  drain(q, d, 0.1);
  // A lifted finger keeps its slot for the rest of the frame so that Ended can be seen; the next
  // beginInputFrame() frees it.
  EXPECT_EQ(d.touch.slots[0].phase, TouchPhase::Ended);
  beginInputFrame(d);
  EXPECT_FALSE(d.touch.slots[0].active);
  EXPECT_EQ(d.touch.activeCount(), 1u);
  // A second quick tap near the first counts 2.
  sim.touch(7, TouchPhase::Began, {12, 11});
  // The finger was lifted at 0.1 and lands at 0.3, 2 and 1 units away. It takes the freed slot 0,
  // which still knows the earlier tap.
  drain(q, d, 0.3);
  EXPECT_EQ(d.touch.slots[0].tapCount, 2);
  // Moving a finger that is not down is ignored.
  sim.touch(42, TouchPhase::Moved, {1, 1});
  drain(q, d, 0.3);
  EXPECT_EQ(d.touch.activeCount(), 2u);
}

TEST(Devices, MouseDeltaAndScrollLastOneFrame) {
  InputEventQueue q;
  DeviceStates d;
  SimulatedDevice sim(q);
  sim.mouseMove({10, 10});
  sim.mouseMove({15, 20});
  sim.scroll(1);
  sim.mouseButton(MouseButton::Right, true);
  drain(q, d, 0);
  // Moves within a frame add up: (10, 10) from the starting position at the origin, then (5, 10).
  EXPECT_EQ(d.mouse.delta, Vec2(15, 20));
  EXPECT_EQ(d.mouse.scroll, Vec2(0, 1));
  EXPECT_TRUE(d.mouse.isDown(MouseButton::Right));
  EXPECT_TRUE(d.mouse.pressedThisFrame[1]);
  EXPECT_NE(beginInputFrame(d), 0);
  EXPECT_EQ(d.mouse.delta, Vec2(0));
  EXPECT_EQ(d.mouse.scroll, Vec2(0));
  // Only the press edge ends with the frame; the button itself stays down until it is released.
  EXPECT_TRUE(d.mouse.isDown(MouseButton::Right));
  EXPECT_FALSE(d.mouse.pressedThisFrame[1]);
}

}  // namespace
}  // namespace fp
