// The lesson and objects scenes in the headset with the simulated device: a hand opens
// its menu, its hand collider enters a dot, the button is released, and the entry is
// carried out: the pen on that hand (used by its trigger) with the palette in the other,
// or the help window toggled.
#include <gtest/gtest.h>

#include "app/register_types.h"
#include "frame/global_variables.h"
#include "objects/inventory.h"
#include "platform/core/node.h"
#include "platform/input/input_service.h"
#include "platform/physics/physics.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "platform/xr/render_mesh_source.h"
#include "tests/support/test_world.h"
#include "tools/color_pencil_tool.h"
#include "tools/digital_tool.h"
#include "tools/palette_tool.h"
#include "tools/tool_handler.h"
#include "ui/generic_window.h"
#include "ui/menu_dot.h"
#include "ui/menu_item.h"
#include "ui/xr_hand_menu.h"

namespace fp::test {
namespace {

struct HeadsetScene {
  TestWorld tw;
  InputService* input = nullptr;

  HeadsetScene(const std::string& scene, MyDeviceType mode = MyDeviceType::XR) {
    GlobalVariables::reset();
    GlobalVariables::deviceType = mode;
    GlobalVariables::isXR = mode == MyDeviceType::XR;
    app::registerAllTypes(tw->registry());
    tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(640, 360)));
    tw->addService(std::make_unique<Physics>(tw.world())).setMeshSource(renderMeshSource());
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
    if (mode == MyDeviceType::XR) input->connectXr(InputService::XrSource::Simulated);
    UiSystemOptions o;
    o.screenSize = {640, 360};
    installUi(tw.world(), o);
    auto err = tw->loadScene(tw->scenePath(scene));
    EXPECT_FALSE(err) << err->message();
    tw.step();
  }
  ~HeadsetScene() { GlobalVariables::reset(); }

  Node* hand(const char* side) { return tw->find(std::string("XR Origin/") + side + "Hand Controller"); }
  XRHandMenu& menu(const char* side) {
    return *hand(side)->find(std::string(side) + " Hand Menu")->getComponent<XRHandMenu>();
  }
  ToolHandler& host(const char* side) { return *hand(side)->find(std::string(side) + " Tools")->getComponent<ToolHandler>(); }
  static XrHand xr(const char* side) { return std::string(side) == "Right" ? XrHand::Right : XrHand::Left; }

  void button(const char* side, XrControl c, bool down) {
    input->simulated().press(xr(side), c, down);
    tw.step();
  }
  // The dot showing `entry` among `dots`, or nullptr.
  static MenuDot* dotOf(const std::vector<Ref<Node>>& dots, const std::string& entry) {
    for (auto& d : dots)
      if (MenuDot* md = d ? d->getComponent<MenuDot>() : nullptr; md && md->menuItem && md->menuItem->MenuName == entry) return md;
    return nullptr;
  }
  // Opens the hand's menu, moves its hand collider into the dot of `entry` (through the
  // sub-menu of `parent` when given) and releases.
  void choose(const char* side, const std::string& entry, const std::string& parent = {}) {
    button(side, XrControl::Primary, true);
    XRHandMenu& m = menu(side);
    ASSERT_FALSE(m.mainMenuItems.empty());
    tw.runFor(0.6);  // the dots have grown and take the hand
    Node* collider = m.HandColliderMesh.get();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->compareTag("GameController"));
    auto touch = [&](MenuDot* target) {
      for (int i = 0; i < 3; ++i) {
        collider->setPosition(target->node()->position());
        tw.step();
      }
    };
    if (!parent.empty()) {
      MenuDot* p = dotOf(m.mainMenuItems, parent);
      ASSERT_NE(p, nullptr) << parent;
      touch(p);
      ASSERT_FALSE(m.subMenuItems.empty()) << "touching " << parent << " opens its sub-menu";
      tw.runFor(0.6);
    }
    MenuDot* target = dotOf(parent.empty() ? m.mainMenuItems : m.subMenuItems, entry);
    ASSERT_NE(target, nullptr) << entry;
    touch(target);
    ASSERT_NE(m.chosenMenu.get(), nullptr);
    EXPECT_EQ(m.chosenMenu->MenuName, entry);
    button(side, XrControl::Primary, false);
  }
};

TEST(HandMenuScene, TheLeftHandChoosesThePenUsesItAndThePaletteAppearsInTheRightHand) {
  HeadsetScene s("lesson_intro");
  ASSERT_EQ(s.tw->find("Hand Menu Dots/Left")->activeSelf(), false);
  s.choose("Left", "Draw");
  ToolHandler& left = s.host("Left");
  ToolHandler& right = s.host("Right");
  ASSERT_TRUE(left.currentTool);
  EXPECT_EQ(left.currentTool->parent(), left.node());
  EXPECT_EQ(left.lastTool->name, "TestDrawTool");
  ASSERT_NE(left.heldTool(), nullptr);
  EXPECT_EQ(left.heldTool()->toolName, "Pen");
  ASSERT_TRUE(left.offHandTool);
  EXPECT_EQ(left.offHandTool->parent(), right.node()) << "the companion is in the other hand";
  ASSERT_NE(right.heldTool(), nullptr);
  EXPECT_EQ(right.heldTool()->toolName, "Palette");
  EXPECT_FALSE(s.tw->find("Hand Menu Dots/Left")->activeSelf()) << "the menu closed";

  s.button("Left", XrControl::Trigger, true);
  EXPECT_EQ(s.tw.log().count("StartTool"), 1u);
  s.button("Left", XrControl::Trigger, false);
  EXPECT_EQ(s.tw.log().count("StopTool"), 1u);
  s.button("Right", XrControl::Trigger, true);
  s.button("Right", XrControl::Trigger, false);
  EXPECT_EQ(s.tw.log().count("StartTool"), 2u) << "the palette answers the right trigger";

  // The dump names the held tools.
  const auto dump = s.tw->dumpState().dump();
  EXPECT_NE(dump.find("TestDrawToolOffhand"), std::string::npos);
}

TEST(HandMenuScene, TheHelpEntryTogglesTheHelpWindow) {
  HeadsetScene s("lesson_intro");
  auto* help = s.tw->find("Windows/Help Window")->getComponent<GenericWindow>();
  ASSERT_NE(help, nullptr);
  const bool before = help->IsOpen();
  s.choose("Right", "Help", "Windows");
  EXPECT_NE(help->IsOpen(), before);
  EXPECT_EQ(s.host("Right").heldTool(), nullptr) << "a window entry brings no tool";
  s.choose("Right", "Help", "Windows");
  EXPECT_EQ(help->IsOpen(), before);
}

// Every window the desktop keys open is one entry of the hand menu's "Windows" sub-menu.
TEST(HandMenuScene, TheWindowsSubMenuTogglesEachWindow) {
  for (const char* scene : {"lesson_intro", "objects_demo"}) {
    SCOPED_TRACE(scene);
    HeadsetScene s(scene);
    for (const char* entry : {"Help", "Perspective options", "Save and load", "Colour perspective", "Lexicon"}) {
      SCOPED_TRACE(entry);
      Node* windows = s.tw->find("Windows/Help Window") ? s.tw->find("Windows/Help Window")->parent() : nullptr;
      ASSERT_NE(windows, nullptr);
      std::vector<bool> before;
      for (auto& w : windows->children()) before.push_back(w->getComponent<GenericWindow>() && w->getComponent<GenericWindow>()->IsOpen());
      s.choose("Left", entry, "Windows");
      int changed = 0;
      for (size_t i = 0; i < windows->children().size(); ++i) {
        auto* g = windows->children()[i]->getComponent<GenericWindow>();
        changed += g && g->IsOpen() != before[i];
      }
      EXPECT_EQ(changed, 1) << "exactly one window opens or closes";
    }
    // The inventory is a grid of its own, not a window: its entry opens and closes it.
    auto* inv = s.tw->find("Windows/Inventory Window")->getComponent<Inventory>();
    ASSERT_NE(inv, nullptr);
    s.choose("Left", "Inventory", "Windows");
    EXPECT_TRUE(inv->isVisible);
    EXPECT_EQ(inv->InventoryItems.size(), 20u);
    s.choose("Left", "Inventory", "Windows");
    EXPECT_FALSE(inv->isVisible);
  }
}

// The dots' labels are in the learner's language.
TEST(HandMenuScene, TheDotsSpeakTheLearnersLanguage) {
  HeadsetScene s("objects_demo");
  s.button("Left", XrControl::Primary, true);
  s.tw.runFor(0.6);
  MenuDot* windows = HeadsetScene::dotOf(s.menu("Left").mainMenuItems, "Windows");
  ASSERT_NE(windows, nullptr);
  ASSERT_NE(windows->menuName.get(), nullptr);
  EXPECT_EQ(windows->menuName->text, "Fenster") << "German when no language is stored";
}

TEST(HandMenuScene, TheObjectsSceneHandsCarryThePenToo) {
  HeadsetScene s("objects_demo");
  s.choose("Right", "Draw");
  ASSERT_NE(s.host("Right").heldTool(), nullptr);
  ASSERT_NE(s.host("Left").heldTool(), nullptr);
  EXPECT_EQ(s.host("Left").heldTool()->toolName, "Palette");
  s.button("Right", XrControl::Trigger, true);
  EXPECT_EQ(s.tw.log().count("StartTool"), 1u);
}

// Nothing drawn over the screen reaches the eyes: in the headset the objects scene's
// buttons stand in the world, where the rays reach them; on the desktop they stay on the
// screen.
TEST(HandMenuScene, InTheHeadsetTheSpawnButtonsStandInTheWorld) {
  for (MyDeviceType mode : {MyDeviceType::XR, MyDeviceType::Desktop}) {
    HeadsetScene s("objects_demo", mode);
    auto* canvas = s.tw->find("Spawn Bar")->getComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->isScreenSpace(), mode != MyDeviceType::XR);
  }
}

// The colour entry in both scenes: the pencil in the choosing hand, its palette in the
// other, linked so that the palette's colour shows on the pencil's tip.
TEST(HandMenuScene, TheColourEntryPutsThePencilInThisHandAndThePaletteInTheOther) {
  for (const char* scene : {"lesson_intro", "objects_demo"}) {
    SCOPED_TRACE(scene);
    HeadsetScene s(scene);
    s.choose("Right", "Colour");
    auto* pencil = dynamic_cast<ColorPencilTool*>(s.host("Right").heldTool());
    ASSERT_NE(pencil, nullptr);
    auto* palette = dynamic_cast<PaletteTool*>(s.host("Left").heldTool());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(pencil->palette.get(), palette);
    palette->SetColor({0, 0, 1, 1});
    EXPECT_EQ(pencil->color, Color(0, 0, 1, 1));
    s.button("Right", XrControl::Trigger, true);
    EXPECT_EQ(s.tw.log().count("ColorTool"), 1u);
    s.button("Right", XrControl::Trigger, false);
  }
}

TEST(HandMenuScene, OnTheDesktopTheHandMenusStayAsleep) {
  HeadsetScene s("lesson_intro", MyDeviceType::Desktop);
  s.input->simulated().key(Key::P, true);
  s.tw.step();
  EXPECT_FALSE(s.menu("Left").MenuVisible);
  EXPECT_FALSE(s.tw->find("Hand Menu Dots/Left")->activeSelf());
}

}  // namespace
}  // namespace fp::test
