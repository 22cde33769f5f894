// Helpers for the hand-menu tests: a left hand with its controller model, a stand-in tool
// host, the hand menu with the real dot template, its hand collider tagged
// "GameController", and entries under an entry node; physics and the simulated device
// run for real.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "course/register_course_types.h"
#include "course/tool_host.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/input/input_service.h"
#include "platform/input/player_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "platform/render/render_types.h"
#include "platform/ui/register_ui_types.h"
#include "platform/xr/render_mesh_source.h"
#include "platform/xr/xr_types.h"
#include "tests/support/test_world.h"
#include "ui/generic_window.h"
#include "ui/menu_dot.h"
#include "ui/menu_item.h"
#include "ui/register_course_ui_types.h"
#include "ui/xr_hand_menu.h"

namespace fp::test {

// A hand's tool host: records what the menu asks of it.
struct FakeToolHost : Component, ToolHost {
  int hides = 0, shows = 0;
  std::vector<std::string> activated;
  void HideTool() override { ++hides; }
  void ShowTool() override { ++shows; }
  // An empty template reference is recorded as "?", so the call still shows up in the list and its
  // size equals the number of activations.
  void ActivateTool(const TemplateRef& t) override { activated.push_back(t ? t->name : "?"); }
};

// The rig: one tool host per hand.
struct FakeRig : Component, HandToolHosts {
  Ref<Component> left, right;
  // Any value other than Right yields the left host. The result is null when that reference is
  // empty or its component is gone.
  Component* toolHostOf(Hand h) const override { return h == Hand::Right ? right.get() : left.get(); }
};

// Counts calls bound in the scene.
struct CallCounter : Component {
  int calls = 0;
  void Count() { ++calls; }
};

// Builds the JSON of one menu entry: a node with a single MenuItem component. The name serves both
// as node name and as MenuName, so item("Draw/Pen") finds an entry by the names given here. Nested
// entries are passed as children.
inline nlohmann::json entry(const std::string& name, bool active, nlohmann::json extra = nlohmann::json::object(),
                            nlohmann::json children = nlohmann::json::array()) {
  nlohmann::json item = {{"type", "MenuItem"}, {"isActive", active}, {"MenuName", name}};
  // Copied after the defaults, so a key in extra can also replace type, isActive or MenuName.
  for (auto& [k, v] : extra.items()) item[k] = v;
  return {{"name", name}, {"components", {item}}, {"children", children}};
}

// A complete world for one test, built and stepped once by the constructor. The services belong to
// tw, and input is only a borrowed pointer to one of them, so it must not be used after tw is
// gone.
struct HandMenuWorld {
  TestWorld tw;
  InputService* input = nullptr;

  // `menu` is merged into the hand menu's settings; `entries` are the children of the
  // entry node; `extraNodes` join the scene.
  explicit HandMenuWorld(nlohmann::json entries, nlohmann::json menu = nlohmann::json::object(),
                         nlohmann::json extraNodes = nlohmann::json::array()) {
    // Types go in before the scene is loaded, because the JSON below names its components by their
    // registered type names.
    auto& r = tw->registry();
    registerCourseTypes(r);
    registerRenderTypes(r);
    registerPhysicsTypes(r);
    registerUiTypes(r);
    registerInputTypes(r);
    registerXrTypes(r);
    registerCourseUiTypes(r);
    r.add<FakeToolHost>("FakeToolHost");
    // The two settings let the scene JSON fill the rig's references by name, just as it does for
    // real components.
    r.add<FakeRig>("FakeRig").setting("left", &FakeRig::left).setting("right", &FakeRig::right);
    r.add<CallCounter>("CallCounter").op("Count", &CallCounter::Count);
    // The renderer draws nothing, so the tests need no display or graphics device.
    tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(320, 240)));
    tw->addService(std::make_unique<Physics>(tw.world())).setMeshSource(renderMeshSource());
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
    // The simulated source is what holdButton drives; without it there would be no device whose
    // button could be pressed.
    input->connectXr(InputService::XrSource::Simulated);
    // Registered before loading so that an entry may refer to it as "template:TestTool". Its name
    // is what FakeToolHost records when it is activated.
    tw->assets().addTemplate("TestTool", {{"name", "TestTool"}});
    // Default settings of the hand menu. "#id" refers to a node by the ids listed below, and
    // "#id/Type" to a component on it. Opening the menu is bound to Count, which is how opened()
    // can tell that it happened.
    nlohmann::json hm = {{"type", "XRHandMenu"},
                         {"hand", 0},
                         {"ControllerModelParent", "#leftModel"},
                         {"HandColliderMesh", "#handCollider"},
                         {"MenuParent", "#dots"},
                         {"SubMenuPrefab", "template:MenuDot"},
                         {"menuItemParent", "#entries"},
                         {"toolHandler", "#leftHost/FakeToolHost"},
                         {"OnHandMenuOpen", {{{"target", "#managers/CallCounter"}, {"op", "Count"}}}}};
    // The merge is by top-level key: a key in menu replaces the whole default value, so a new
    // OnHandMenuOpen list drops the Count binding.
    for (auto& [k, v] : menu.items()) hm[k] = v;
    // The rig sits with the counter on one tagged node and links each hand to its host. The dots'
    // parent and the hand collider start inactive, as does the window's content, so a test sees
    // the menu closed at first. The right hand has a host only, since the menu under test belongs
    // to the left hand.
    nlohmann::json nodes = {
        {{"id", "managers"}, {"name", "Managers"}, {"tag", "Important"},
         {"components", {{{"type", "FakeRig"}, {"left", "#leftHost/FakeToolHost"}, {"right", "#rightHost/FakeToolHost"}},
                         {{"type", "CallCounter"}}}}},
        {{"id", "win"}, {"name", "Window"}, {"components", {{{"type", "GenericWindow"}}}},
         {"children", {{{"name", "Window Content"}, {"active", false}}}}},
        {{"id", "dots"}, {"name", "Dots"}, {"active", false}},
        {{"id", "entries"}, {"name", "Entries"}, {"children", entries}},
        {{"id", "rightHost"}, {"name", "RightHost"}, {"components", {{{"type", "FakeToolHost"}}}}},
        {{"id", "left"}, {"name", "LeftHand"}, {"tag", "Left"}, {"position", {0, 1, 0}},
         {"children",
          {{{"id", "leftModel"}, {"name", "Model"}},
           {{"id", "leftHost"}, {"name", "Host"}, {"components", {{{"type", "FakeToolHost"}}}}},
           {{"id", "handMenu"}, {"name", "HandMenu"}, {"components", {hm}}},
           {{"id", "handCollider"}, {"name", "HandCollider"}, {"tag", "GameController"}, {"active", false},
            {"components", {{{"type", "SphereCollider"}, {"radius", 0.02}}}}}}}}};
    for (auto& n : extraNodes) nodes.push_back(n);
    auto err = tw->loadSceneJson({{"name", "hand-menu-test"}, {"nodes", nodes}}, "hand-menu-test");
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_FALSE(err) << err->message();
    // One frame lets the loaded components start before a test looks at them.
    tw.step();
  }

  // This and the lookups below search by path on each call and dereference the result, so the node
  // must still exist. After destroying "RightHost", for instance, rightHost() must not be called.
  XRHandMenu& menu() { return *tw->find("LeftHand/HandMenu")->getComponent<XRHandMenu>(); }
  FakeToolHost& host() { return *tw->find("LeftHand/Host")->getComponent<FakeToolHost>(); }
  FakeToolHost& rightHost() { return *tw->find("RightHost")->getComponent<FakeToolHost>(); }
  Node* handCollider() { return tw->find("LeftHand/HandCollider"); }
  Node* model() { return tw->find("LeftHand/Model"); }
  GenericWindow& window() { return *tw->find("Window")->getComponent<GenericWindow>(); }
  // Counts every call of Count, including those from entries a test has bound to the same counter.
  // Compare with a value taken beforehand when both may occur.
  int opened() { return tw->find("Managers")->getComponent<CallCounter>()->calls; }
  // The path is relative to the entry node, with "/" between levels. The result is null when the
  // node is missing or has no MenuItem.
  MenuItem* item(const std::string& path) {
    Node* n = tw->find("Entries/" + path);
    return n ? n->getComponent<MenuItem>() : nullptr;
  }
  // Null for an empty reference as well as for a node that carries no MenuDot.
  static MenuDot* dot(const Ref<Node>& n) { return n ? n->getComponent<MenuDot>() : nullptr; }
  Collider& handColliderShape() { return *handCollider()->getComponent<Collider>(); }

  // The hand menu's button ("HandMenu": the primary button) pressed or released.
  void holdButton(bool down) {
    // The step after the change gives the menu a frame in which to read the new state. A full
    // click is therefore two calls and two frames.
    input->simulated().press(XrHand::Left, XrControl::Primary, down);
    tw.step();
  }
  // The hand collider touches a dot, as the physics reports it.
  void touch(MenuDot* d) { d->triggerEnter(handColliderShape()); }
  // Like touch, this calls the dot's handler directly, so it takes effect without a physics step
  // and does not depend on where the collider is.
  void leave(MenuDot* d) { d->triggerExit(handColliderShape()); }
  size_t warnings(const std::string& text) { return tw.warnings(text); }
  static size_t liveChildren(Node* n) { return TestWorld::liveChildren(n); }
};

}  // namespace fp::test
