// The typed wrappers of the course's action assets, over the input service in a world.
#include <gtest/gtest.h>

#include "input/wrappers/input_actions.h"
#include "input/wrappers/my_input_actions.h"
#include "input/wrappers/my_xri_input_actions.h"
#include "input/wrappers/my_xri_input_actions1.h"
#include "input/wrappers/spare_xri_input_actions.h"
#include "platform/input/input_service.h"
#include "platform/input/input_system.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// The world takes ownership of the service; input is a plain pointer to it and holds only as long
// as tw lives.
struct ServiceFixture : ::testing::Test {
  TestWorld tw;
  InputService* input = nullptr;
  ServiceFixture() { input = &tw->addService(std::make_unique<InputService>(tw.world())); }
};

// Counts the calls without looking at the phase, so a press adds two (started, performed) and a
// release adds one (canceled).
struct HandlerCounter : InputActions::IPlayer_MapActions {
  int movement = 0;
  void OnMovement(const InputCallbackContext&) override { ++movement; }
};

TEST_F(ServiceFixture, WrappersFindEverything) {
  MyXRIInputActions xri(input->system());
  MyInputActions my(input->system());
  InputActions ia(input->system());
  MyXRIInputActions1 old(input->system());
  Spare_XRIInputActions spare(input->system());
  EXPECT_TRUE(xri.valid());
  EXPECT_TRUE(my.valid());
  EXPECT_TRUE(ia.valid());
  EXPECT_TRUE(old.valid());
  EXPECT_TRUE(spare.valid());
  EXPECT_EQ(xri.XRILeftHand.ActivateValue->name(), "Activate Value");
  EXPECT_EQ(xri._2DChar.Jump->name(), "Jump");
  EXPECT_EQ(old.XRIRightHand.ToggleCamera->name(), "ToggleCamera");
  ASSERT_TRUE(xri.GenericXRControllerScheme());
  EXPECT_EQ(xri.ContinuousMoveScheme()->name, "Continuous Move");
  EXPECT_TRUE(xri.Contains(xri.Desktop.Quit));
  // Both wrappers are built on the same input system, so this shows that Contains goes by the
  // wrapper's own asset and not by the system.
  EXPECT_FALSE(xri.Contains(my.Player.Select));
  EXPECT_EQ(xri.FindAction("Desktop/Help"), xri.Desktop.Help);
  // 69 actions in all, summed over the asset's maps; the number has to change with the asset. The
  // 2u keeps the comparison with size() unsigned.
  EXPECT_EQ(xri.actions().size(), 2u + 24 + 23 + 3 + 8 + 9);
  EXPECT_TRUE(tw.log().lines().empty());
}

TEST_F(ServiceFixture, WrapperCallbacksAndMapEnabling) {
  InputActions ia(input->system());
  EXPECT_FALSE(ia.Player_Map.enabled());
  ia.Player_Map.Enable();
  EXPECT_TRUE(ia.Player_Map.enabled());
  HandlerCounter first, second;
  ia.Player_Map.SetCallbacks(&first);
  input->simulated().key(Key::RightArrow, true);
  tw.step();
  EXPECT_EQ(first.movement, 2);  // started, performed
  EXPECT_EQ(ia.Player_Map.Movement->readVec2(), Vec2(1, 0));  // read each physics step
  ia.Player_Map.SetCallbacks(&second);  // the first is unsubscribed
  // The key was still down when the handlers were swapped. The second handler therefore sees only
  // the release, and the first stays at its two calls.
  input->simulated().key(Key::RightArrow, false);
  tw.step();
  EXPECT_EQ(first.movement, 2);
  EXPECT_EQ(second.movement, 1);  // canceled
  ia.Player_Map.Disable();
  EXPECT_FALSE(ia.Player_Map.enabled());
}

TEST_F(ServiceFixture, WrapperOfAMissingAssetIsInvalidNotACrash) {
  InputSystem empty(tw.log());
  MyInputActions my(empty);
  EXPECT_FALSE(my.valid());
  EXPECT_EQ(my.Player.Select, nullptr);
  // With no asset the action pointers are null, so enabling the map has to do nothing: no null
  // access, and enabled() stays false afterwards.
  my.Player.Enable();
  EXPECT_FALSE(my.Player.enabled());
  EXPECT_EQ(my.FindAction("Player/Select"), nullptr);
}

}  // namespace
}  // namespace fp::test
