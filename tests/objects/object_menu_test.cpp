// The object menu's ring of switches, the fixed object-menu panel, deleting from the
// menu and colouring through it: each switch changes exactly its own property, nothing
// keeps pointing at a deleted object, and a colour chosen beside the ring is undoable.
#include <gtest/gtest.h>

#include "objects/object_menu.h"
#include "objects/object_menu_manager.h"
#include "objects/object_modifier.h"
#include "objects/ring_buttons.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"
#include "tests/objects/objects_test_support.h"
#include "ui/button_extension.h"
#include "ui/button_radial.h"
#include "ui/menu_item.h"
#include "ui/ui_color_selector.h"

namespace fp::test {
namespace {

// Makes a shadow catcher node for every object it is asked about.
struct FakeShadows : Component, ShadowCatcherSource {
  int made = 0;
  Node* AddShadowCatcher(Node& object) override {
    ++made;
    Node* n = world()->createNode("Shadow of " + object.name());
    return n;
  }
};

nlohmann::json realMenuAndGizmo() {
  return {{"objectMenuPrefab", "template:ObjectMenu"},
          {"objectModifier", "#realGizmo/ObjectModifier"},
          {"selectedObjectModifier", "#realGizmo"}};
}

nlohmann::json gizmoNode() {
  return nlohmann::json::array({{{"id", "realGizmo"}, {"template", "ObjectModifier"}, {"active", false}}});
}

struct MenuWorld : ObjectsWorld {
  MenuWorld() : ObjectsWorld(realMenuAndGizmo(), gizmoNode()) {}
  ObjectMenu* menu() {
    Node* m = manager().objectMenu.get();
    return m ? m->getComponent<ObjectMenu>() : nullptr;
  }
  // What the dump says of the first object.
  nlohmann::json dumped() { return manager().objectsState().at(0); }
  // Presses the ring button that item `name` made, as a click would.
  void press(const std::string& name) {
    for (auto& r : menu()->menuItems)
      if (r->node()->name() == name) {
        ASSERT_TRUE(r->generatedGamebject) << name;
        r->generatedGamebject->getComponent<ButtonRadial>()->button->Press();
        return;
      }
    FAIL() << "no item " << name;
  }
};

struct Props {
  bool gravity, grabbable, kinematic, lines, shadow;
  bool operator==(const Props&) const = default;
};

Props propsOf(Node* n) {
  auto& vo = ObjectsWorld::view(n);
  auto* body = n->getComponent<Rigidbody>();
  return {body->useGravity, ObjectsWorld::grab(n).isSelectable && vo.isGrabable, body->isKinematic, vo.sketchvisible,
          vo.showShadowCatcher};
}

std::ostream& operator<<(std::ostream& o, const Props& p) {
  return o << "gravity " << p.gravity << " grabbable " << p.grabbable << " kinematic " << p.kinematic << " lines "
           << p.lines << " shadow " << p.shadow;
}

TEST(ObjectMenu, ClickingAPlacedObjectOpensTheRingOfSixEntries) {
  MenuWorld w;
  Node* box = w.placeNow("Box", {0, 0.5f, 0});
  ObjectsWorld::grab(box).activated.invoke(ObjectsWorld::mouse());
  ObjectMenu* menu = w.menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(w.tw.log().contains("Init"));
  EXPECT_FALSE(w.tw.log().contains("no object menu template"));
  EXPECT_EQ(menu->myObject.get(), box);
  ASSERT_EQ(menu->menuItems.size(), 6u);
  EXPECT_TRUE(menu->ObjectMenuParent->activeSelf());
  // Button k of six at angle 2πk/6 on the ring, the first straight above the centre.
  for (int k = 0; k < 6; ++k) {
    Node* b = menu->menuItems[static_cast<size_t>(k)]->generatedGamebject.get();
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(glm::length(b->localPosition() - ringPosition(k, 6, 0.5f)), 0, 1e-5f) << k;
    EXPECT_NEAR(b->localScale().x, 0.3f, 1e-6f);
  }
}

TEST(ObjectMenu, FourButtonsStandAboveRightBelowAndLeft) {
  const float r = 0.5f;
  const Vec3 expected[4] = {{0, r, 0}, {r, 0, 0}, {0, -r, 0}, {-r, 0, 0}};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(glm::length(ringPosition(k, 4, r) - expected[k]), 0, 1e-6f) << k;
}

// Each switch changes its own property and no other, the dump shows it, and a second
// press puts it back.
TEST(ObjectMenu, EachSwitchChangesExactlyItsPropertyAndTheDumpShowsIt) {
  struct Case {
    const char* item;
    std::function<void(Props&)> change;
    const char* dumpKey;  // the dump field that follows it
    bool dumpInverted;    // the dump says "isLocked", the switch "grabbable"
  };
  const std::vector<Case> cases = {
      {"Gravity", [](Props& p) { p.gravity = !p.gravity; }, "useGravity", false},
      {"Grab", [](Props& p) { p.grabbable = !p.grabbable; p.kinematic = !p.kinematic; }, "isLocked", true},
      {"Lines", [](Props& p) { p.lines = !p.lines; }, "sketchvisible", false},
      {"Shadow", [](Props& p) { p.shadow = !p.shadow; }, "showShadowCatcher", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    MenuWorld w;
    w.tw->registry().add<FakeShadows>("FakeShadows");
    Node* box = w.placeNow("Box", {0, 0.5f, 0});
    ObjectsWorld::grab(box).activated.invoke(ObjectsWorld::mouse());
    Node* shadows = w.tw->createNode("Shadows");
    w.menu()->shadowVisuals = shadows->addComponent<FakeShadows>()->ref();
    const Props before = propsOf(box);
    Props want = before;
    c.change(want);
    w.press(c.item);
    EXPECT_EQ(propsOf(box), want);
    const bool shown = w.dumped()[c.dumpKey].get<bool>();
    const bool expected = [&] {
      if (std::string(c.item) == "Gravity") return want.gravity;
      if (std::string(c.item) == "Grab") return want.grabbable;
      if (std::string(c.item) == "Lines") return want.lines;
      return want.shadow;
    }();
    EXPECT_EQ(c.dumpInverted ? !shown : shown, expected);
    w.press(c.item);
    EXPECT_EQ(propsOf(box), before);
  }
}

TEST(ObjectMenu, TheButtonsShowTheObjectsStatesWhenItOpens) {
  MenuWorld w;
  Node* box = w.placeNow("Box", {0, 0.5f, 0});
  ObjectsWorld::grab(box).isSelectable = false;  // locked
  box->getComponent<Rigidbody>()->useGravity = true;
  ObjectsWorld::view(box).SetSketchObject(false);
  ObjectsWorld::grab(box).activated.invoke(ObjectsWorld::mouse());
  auto shows = [&](const char* name) {
    for (auto& r : w.menu()->menuItems)
      if (r->node()->name() == name) return r->generatedGamebject->getComponent<ButtonRadial>()->buttonExtension->isActivated;
    ADD_FAILURE() << name;
    return false;
  };
  EXPECT_FALSE(shows("Grab"));  // a locked object's lock button is off
  EXPECT_TRUE(shows("Gravity"));
  EXPECT_FALSE(shows("Lines"));
  EXPECT_EQ(w.menu()->isGrabable, false);
}

TEST(ObjectMenu, ShadowSwitchWithoutShadowVisualsFlipsTheFlagAndMakesNothing) {
  MenuWorld w;
  Node* box = w.placeNow("Box", {0, 0.5f, 0});
  ObjectsWorld::grab(box).activated.invoke(ObjectsWorld::mouse());
  w.menu()->ToogleShowShadow();
  EXPECT_TRUE(w.menu()->showShadow);
  EXPECT_FALSE(ObjectsWorld::view(box).showShadowCatcher);
  w.menu()->ToogleShowShadow();  // no catcher to remove: nothing breaks
  EXPECT_FALSE(w.menu()->showShadow);
  EXPECT_FALSE(ObjectsWorld::view(box).shadowCatcher);
}

TEST(ObjectMenu, DeletingFromTheMenuLeavesNothingPointingAtTheObject) {
  MenuWorld w;
  Node* box = w.placeNow("Box", {0, 0.5f, 0});
  Node* other = w.placeNow("Sphere", {3, 0.5f, 0});
  ObjectsWorld::grab(box).activated.invoke(ObjectsWorld::mouse());
  ObjectManager& om = w.manager();
  ObjectModifier* modifier = dynamic_cast<ObjectModifier*>(om.objectModifier.get());
  ASSERT_NE(modifier, nullptr);
  EXPECT_EQ(modifier->ObjectToModify(), box);
  EXPECT_TRUE(om.selectedObjectModifier->activeSelf());
  const Ref<Node> watch = box->ref();
  w.press("Delete");
  w.tw.step(1);
  EXPECT_FALSE(watch);  // the node is gone
  EXPECT_EQ(om.objectsInScene.size(), 1u);
  EXPECT_EQ(om.objectsInScene[0].get(), other);
  EXPECT_EQ(om.depthMaterialsInScene.size(), 1u);
  EXPECT_TRUE(om.selectedObjects.empty());
  EXPECT_FALSE(om.activatedObject);
  EXPECT_FALSE(om.selectedObject);
  EXPECT_FALSE(om.objectMenu);
  EXPECT_EQ(modifier->ObjectToModify(), nullptr);
  EXPECT_FALSE(modifier->inDraggingMode);
  EXPECT_FALSE(om.selectedObjectModifier->activeSelf());
  // The manager goes on as before.
  om.UnselectAll();
  ObjectsWorld::grab(other).activated.invoke(ObjectsWorld::mouse());
  ASSERT_NE(w.menu(), nullptr);
  EXPECT_EQ(w.menu()->myObject.get(), other);
}

// Menu items listed in the scene beforehand are replaced by the children's, each with
// its own button, so clicks and states never land on another entry.
TEST(ObjectMenu, APrefilledItemListIsRebuiltFromTheChildren) {
  MenuWorld w;
  Node* box = w.placeNow("Box", {0, 0.5f, 0});
  Node* stray = w.tw->createNode("Stray");
  auto* strayItem = stray->addComponent<MenuItem>();
  // The menu template with its list filled beforehand (more entries than children).
  std::string err;
  auto t = w.tw->assets().templateFile("ObjectMenu", &err);
  ASSERT_TRUE(t) << err;
  Node* menuNode = w.tw->instantiate(*t);
  auto* menu = menuNode->getComponent<ObjectMenu>();
  for (int i = 0; i < 7; ++i) menu->menuItems.push_back(strayItem->refAs<MenuItem>());
  menu->Init(box, {0, 1, 0}, Quat(1, 0, 0, 0));
  ASSERT_EQ(menu->menuItems.size(), 6u);
  for (auto& r : menu->menuItems) {
    EXPECT_NE(r.get(), strayItem);
    EXPECT_TRUE(r->generatedGamebject);
  }
  menu->ClickEvent(0);  // Gravity
  EXPECT_EQ(box->getComponent<Rigidbody>()->useGravity, menu->usesGravity);
  menu->ClickEvent(7);  // past the end: nothing
}

// The colour entry opens the chooser beside the ring, on the object's colour; a dot
// pressed there colours the object's own material, and Undo gives the colour back.
TEST(ObjectMenu, AColourDotChosenBesideTheRingColoursTheObjectAndUndoTakesItBack) {
  struct Case {
    int dot;
    Color want;
  };
  const std::vector<Case> cases = {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}, {2, {1, 0, 0, 1}},
                                   {3, {0, 1, 0, 1}}, {4, {0, 0, 1, 1}}, {6, {1, 0, 1, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dot);
    MenuWorld w;
    Node* box = w.placeNow("Box", {0, 0.5f, 0});
    Node* other = w.placeNow("Box", {3, 0.5f, 0});
    ObjectsWorld::view(box).SetColor({0.2f, 0.4f, 0.6f, 1});
    const Color before = ObjectsWorld::view(box).GetColor();
    const Color otherBefore = ObjectsWorld::view(other).GetColor();
    ObjectsWorld::grab(box).activated.invoke(ObjectsWorld::mouse());
    ObjectMenu* menu = w.menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->colorSelectorOpen());
    w.press("Colour");
    ASSERT_TRUE(menu->colorSelectorOpen());
    UIColorSelector* chooser = menu->colorSelector.get();
    EXPECT_EQ(chooser->GetColor(), before) << "it opens on the object's colour";
    bool withTheRing = false;
    for (Node* n = chooser->node(); n; n = n->parent()) withTheRing = withTheRing || n == menu->ObjectMenuParent.get();
    EXPECT_TRUE(withTheRing) << "it stands with the ring";
    ASSERT_EQ(chooser->images.size(), 12u);
    // The dot's use button, pressed as a click would.
    Node* use = chooser->images[static_cast<size_t>(c.dot)]->node();
    use->getComponent<Button>()->Press();
    auto albedo = [](Node* n) { return ObjectsWorld::solidMat(n)->getColor("_albedoColor"); };
    EXPECT_EQ(albedo(box), c.want);
    EXPECT_EQ(albedo(other), otherBefore) << "only the object's own material instance";
    EXPECT_EQ(w.dumped()["color"], nlohmann::json({c.want.r, c.want.g, c.want.b, c.want.a}));
    EXPECT_TRUE(w.manager().Undo());
    EXPECT_EQ(albedo(box), before);
    // A second press of the entry closes the chooser; picks then reach nothing.
    w.press("Colour");
    EXPECT_FALSE(menu->colorSelectorOpen());
    chooser->SetNewColor({0, 1, 1, 1});
    EXPECT_EQ(albedo(box), before);
  }
}

TEST(ObjectMenu, WithoutAChooserTemplateTheColourEntryWarnsAndChangesNothing) {
  MenuWorld w;
  Node* box = w.placeNow("Box", {0, 0.5f, 0});
  ObjectsWorld::grab(box).activated.invoke(ObjectsWorld::mouse());
  ObjectMenu* menu = w.menu();
  ASSERT_NE(menu, nullptr);
  menu->ColorSelectorPrefab = {};
  const Color before = ObjectsWorld::view(box).GetColor();
  w.press("Colour");
  EXPECT_FALSE(menu->colorSelectorOpen());
  EXPECT_TRUE(w.tw.log().contains("no colour chooser template"));
  EXPECT_EQ(ObjectsWorld::view(box).GetColor(), before);
}

TEST(ObjectMenuManager, EachButtonShowsTheStateOfTheItemThatMadeIt) {
  MenuWorld w;
  Node* box = w.placeNow("Box", {0, 0.5f, 0});
  ObjectsWorld::grab(box).activated.invoke(ObjectsWorld::mouse());
  ObjectMenu* menu = w.menu();
  menu->usesGravity = true;
  menu->isGrabable = false;
  menu->showsPerspektiveLines = true;
  // A panel whose items are the menu template's entries, with a stray entry listed first.
  std::string err;
  auto t = w.tw->assets().templateFile("ObjectMenu", &err);
  ASSERT_TRUE(t) << err;
  Node* source = w.tw->instantiate(*t);
  Node* panel = w.tw->createNode("Panel");
  auto* m = panel->addComponent<ObjectMenuManager>();
  m->MenuItemPrefab = w.tw->assets().templateFile("ObjectMenuButton", &err);
  m->MenuItemsParent = source->find("Items")->ref();
  Node* stray = w.tw->createNode("Stray");
  m->menuItems.push_back(stray->addComponent<MenuItem>()->refAs<MenuItem>());
  m->myObjectMenu = menu->refAs<ObjectMenu>();
  w.tw.step(1);
  ASSERT_EQ(m->menuItems.size(), 6u);
  ASSERT_EQ(m->generatedButtons.size(), 6u);
  auto shows = [&](size_t k) { return m->generatedButtons[k]->buttonExtension->isActivated; };
  EXPECT_TRUE(shows(0));   // gravity
  EXPECT_FALSE(shows(1));  // grabbable
  EXPECT_TRUE(shows(2));   // lines
  menu->isGrabable = true;
  m->UpdateStatus();
  EXPECT_TRUE(shows(1));
}

TEST(ObjectManager, EscClearsTheSelectionFirstAndThenLeavesTheKeyToTheMainMenu) {
  MenuWorld w;
  Node* box = w.placeNow("Box", {0, 0.5f, 0});
  ObjectsWorld::grab(box).activated.invoke(ObjectsWorld::mouse());
  ObjectManager& om = w.manager();
  EXPECT_TRUE(om.EscapeSelection());
  EXPECT_TRUE(om.selectedObjects.empty());
  EXPECT_FALSE(om.objectMenu);
  EXPECT_FALSE(om.selectedObject);
  EXPECT_FALSE(om.selectedObjectModifier->activeSelf());
  EXPECT_FALSE(ObjectsWorld::view(box).isActivated);
  EXPECT_FALSE(om.EscapeSelection());  // nothing left: the main menu's turn
}

}  // namespace
}  // namespace fp::test
