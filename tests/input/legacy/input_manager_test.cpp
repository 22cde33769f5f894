// The older input wiring: the left hand's "Inventory" flips isActive and toggles the
// inventory, the right hand's "ToggleCamera" raises the switch event, the right stick's
// "Zoom" changes the orthographic size only in the orthographic state.
#include <gtest/gtest.h>

#include "input/legacy/input_manager.h"
#include "input/legacy/ortho_cam.h"
#include "objects/inventory.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "tests/input/legacy/legacy_test_support.h"

namespace fp::test {
namespace {

using nlohmann::json;

struct FakePlacedInventory : Component {
  int placed = 0;
  void PlaceInventory() { ++placed; }
};

struct Wiring {
  LegacyWorld w{MyDeviceType::XR};
  InputManager* im = nullptr;
  orthoCam* oc = nullptr;

  explicit Wiring(const std::string& asset = "MyXRI Input Actions 1") {
    w.tw->registry().add<FakePlacedInventory>("FakePlacedInventory").op("PlaceInventory", &FakePlacedInventory::PlaceInventory);
    w.load(json::array({
        {{"id", "main"}, {"name", "Main"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}},
        {{"id", "top"}, {"name", "Top"}, {"components", {{{"type", "Camera"}, {"orthographic", true}, {"orthographicSize", 2}}}}},
        {{"id", "switch"}, {"name", "Switch"}, {"components", {{{"type", "orthoCam"}, {"orthographicCamera", "#top/Camera"}}}}},
        {{"id", "inv"}, {"name", "Inventory"}, {"components", {{{"type", "FakePlacedInventory"}}}}},
        {{"id", "im"}, {"name", "Input"},
         {"components",
          {{{"type", "InputManager"}, {"actionAsset", "input:" + asset}, {"inventory", "#inv/FakePlacedInventory"},
            {"orthoCam", "#switch/orthoCam"},
            {"switchOrthographicEvent", {{{"target", "#switch/orthoCam"}, {"op", "switchOrthographic"}}}}}}}},
    }));
    im = w.get<InputManager>("Input");
    oc = w.get<orthoCam>("Switch");
  }
  int placed() { return w.get<FakePlacedInventory>("Inventory")->placed; }
  void stick(Vec2 v) {
    w.dev().setThumbstick(XrHand::Right, v);
    w.step();
    w.dev().setThumbstick(XrHand::Right, Vec2(0));
    w.step();
  }
};

TEST(InputManager, ZoomChangesNothingWhileNotOrthographicAndStopsAtATenth) {
  struct Case {
    const char* name;
    bool orthographic;
    std::vector<float> zooms;
    float expected;
  } cases[] = {
      {"not orthographic", false, {1, -1, 5}, 2},
      {"orthographic, up", true, {1}, 3},
      {"orthographic, repeated down", true, {-1, -1, -1, -1}, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wiring s;
    if (c.orthographic) s.oc->switchOrthographic();
    for (float z : c.zooms) s.im->OnZoom(notification(InputValue::vec2(Vec2(0, z))));
    EXPECT_NEAR(s.oc->orthographicSize(), c.expected, 1e-5f);
  }
  // A player-input component hands on the start and the end too: only the performance zooms.
  Wiring s;
  s.oc->switchOrthographic();
  for (auto phase : {InputActionPhase::Started, InputActionPhase::Performed, InputActionPhase::Canceled})
    s.im->OnZoom(notification(InputValue::vec2(Vec2(0, 1)), phase));
  EXPECT_NEAR(s.oc->orthographicSize(), 3, 1e-5f);
}

TEST(InputManager, TheThreeActionsOfTheOlderAssetReachTheirHandlers) {
  for (const char* asset : {"MyXRI Input Actions 1", "Spare_XRI Input Actions"}) {
    SCOPED_TRACE(asset);
    Wiring s(asset);
    EXPECT_EQ(s.im->boundActions(), 3);
    // Inventory: the left primary button and the key I.
    s.w.dev().press(XrHand::Left, XrControl::Primary, true);
    s.w.step();
    s.w.dev().press(XrHand::Left, XrControl::Primary, false);
    s.w.step();
    EXPECT_TRUE(s.im->isActive);
    EXPECT_EQ(s.placed(), 1);
    s.w.tap(Key::I);
    EXPECT_FALSE(s.im->isActive);
    EXPECT_EQ(s.placed(), 2);
    // ToggleCamera: the right secondary button raises the event bound to orthoCam.
    EXPECT_FALSE(s.oc->isOrthographic());
    s.w.dev().press(XrHand::Right, XrControl::Secondary, true);
    s.w.step();
    s.w.dev().press(XrHand::Right, XrControl::Secondary, false);
    s.w.step();
    EXPECT_TRUE(s.oc->isOrthographic());
    // Zoom: the right stick pushed down shrinks the orthographic view.
    const float before = s.oc->orthographicSize();
    s.stick(Vec2(0, -1));
    EXPECT_LT(s.oc->orthographicSize(), before);
  }
}

TEST(InputManager, TheInventoryFlipsIsActiveAndAWindowMayStandInForIt) {
  LegacyWorld w;
  w.load(json::array({
      {{"id", "inv"}, {"template", "InventoryWindow"}},
      {{"id", "im"}, {"name", "Input"}, {"components", {{{"type", "InputManager"}, {"inventory", "#inv/Inventory"}}}}},
      {{"id", "none"}, {"name", "Alone"}, {"components", {{{"type", "InputManager"}}}}},
  }));
  auto* im = w.get<InputManager>("Input");
  auto* inv = w.get<Inventory>("Inventory Window");
  ASSERT_TRUE(im && inv);
  for (int i = 1; i <= 4; ++i) {
    im->OnInventory();
    w.step();
    EXPECT_EQ(im->isActive, i % 2 == 1);
    // The older toggle builds and removes the grid.
    EXPECT_EQ(inv->isVisible, i % 2 == 1);
    EXPECT_EQ(inv->InventoryItems.size(), i % 2 == 1 ? 20u : 0u);
  }
  // Without an inventory the flag still flips.
  auto* alone = w.get<InputManager>("Alone");
  alone->OnInventory();
  EXPECT_TRUE(alone->isActive);
}

TEST(InputManager, TheMainAssetLacksItsActionsAndNothingIsWired) {
  Wiring s("MyXRI Input Actions");
  EXPECT_EQ(s.im->boundActions(), 0);
  EXPECT_GE(s.w.tw.warnings("Inventory"), 1u);
  s.w.tap(Key::I);
  EXPECT_FALSE(s.im->isActive);
}

}  // namespace
}  // namespace fp::test
