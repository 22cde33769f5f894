// The small components around placing objects: pulling an object out of its holder,
// the desktop spawn marker, and a scene's objects handed to the object manager.
#include <gtest/gtest.h>

#include "frame/global_variables.h"
#include "objects/add_to_object_manager.h"
#include "objects/out_of_inventory.h"
#include "objects/spawn_positioner.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/xr/interactable.h"
#include "tests/objects/objects_test_support.h"

namespace fp::test {
namespace {

using J = nlohmann::json;

// The base gets false as its last argument and the scene is loaded here instead, after installUi,
// so that the UI system and its 320 x 240 screen are there before any canvas or spawn marker is
// loaded. Mouse positions in the tests are pixels of this screen.
struct UiObjectsWorld : ObjectsWorld {
  explicit UiObjectsWorld(J extra) : ObjectsWorld(J::object(), J::array(), false) {
    UiSystemOptions o;
    o.screenSize = {320, 240};
    installUi(tw.world(), o);
    loadScene(J::object(), std::move(extra));
  }
  UiEventSystem& events() { return *tw->service<UiEventSystem>(); }
};

// ---------------------------------------------------------------- pulling out

J holderNodes() {
  // The renderer and the interactable sit on the same node as OutOfInventory, because the test
  // reads the colour and fires the grab events there. The two colours differ clearly: green for
  // far enough, red for too near.
  J comps = J::array();
  comps.push_back({{"type", "MeshRenderer"}, {"mesh", "mesh:cube"}, {"materials", {"material:Default"}}});
  comps.push_back({{"type", "BoxCollider"}});
  comps.push_back({{"type", "XRSimpleInteractable"}});
  comps.push_back({{"type", "OutOfInventory"}, {"normaleFarbe", {0, 1, 0, 1}}, {"inactiveFarbe", {1, 0, 0, 1}}});
  // The holder stands at y = 1, so local and world positions differ: at rest the held node is at
  // (0.1, 0, 0) locally and (0.1, 1, 0) in the world. Without that, a lost or doubled parent
  // offset would go unnoticed.
  J held = {{"id", "held"}, {"name", "Held"}, {"position", {0.1, 0, 0}}, {"components", comps}};
  J holder = {{"id", "holder"}, {"name", "Holder"}, {"position", {0, 1, 0}}, {"children", J::array({held})}};
  return J::array({holder});
}

// `moved` is the pull along z in the holder's space, measured from where the object started.
struct PullCase {
  float moved;
  bool comesOut;
};

class PullOut : public ::testing::TestWithParam<PullCase> {};

// Plays one grab by hand: select, move, one frame for the colour, release, one frame for the
// outcome. Two extra listeners count the events, to show that the component leaves other listeners
// alone when it goes.
TEST_P(PullOut, FarEnoughComesOutElseSpringsBack) {
  const PullCase c = GetParam();
  ObjectsWorld w(J::object(), holderNodes());
  Node* holder = w.tw->find("Holder");
  Node* held = w.tw->find("Holder/Held");
  auto& grab = *held->getComponent<XRBaseInteractable>();
  int othersEntered = 0, othersExited = 0;
  grab.selectEntered.addListener([&](InteractionEvent) { ++othersEntered; });
  grab.selectExited.addListener([&](InteractionEvent) { ++othersExited; });
  auto* out = held->getComponent<OutOfInventory>();
  // Startpos is a local position: the world position would have y = 1 here.
  EXPECT_NEAR(glm::distance(out->Startpos, Vec3(0.1f, 0, 0)), 0, 1e-6);
  grab.selectEntered.invoke({});
  EXPECT_TRUE(out->isSelected);
  held->setLocalPosition(Vec3(0.1f, 0, 0) + Vec3(0, 0, c.moved));
  w.tw.step(1);
  const Color shown = held->getComponent<MeshRenderer>()->material()->getColor("_albedoColor");
  EXPECT_EQ(shown, c.comesOut ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1));
  // Taken before the release, while the holder is still the parent. For a pull of 0.3 it is (0.1,
  // 1, 0.3), and the node must still be there once it has no parent.
  const Vec3 world = held->position();
  grab.selectExited.invoke({});
  w.tw.step(1);
  if (c.comesOut) {
    EXPECT_EQ(held->parent(), nullptr);
    EXPECT_NEAR(glm::distance(held->position(), world), 0, 1e-5);
    // The component has removed itself, so `out` must not be read in this branch.
    EXPECT_EQ(held->getComponent<OutOfInventory>(), nullptr);
    // A later grab does not put it back, and whoever else listens still hears the grab.
    grab.selectEntered.invoke({});
    grab.selectExited.invoke({});
    EXPECT_EQ(held->parent(), nullptr);
    EXPECT_EQ(othersEntered, 2);
    EXPECT_EQ(othersExited, 2);
  } else {
    EXPECT_EQ(held->parent(), holder);
    EXPECT_NEAR(glm::distance(held->localPosition(), Vec3(0.1f, 0, 0)), 0, 1e-6);
    EXPECT_FALSE(out->isSelected);
    EXPECT_EQ(othersExited, 1);
  }
}

// The limit lies between 0.19, which springs back, and 0.3, which comes out. A change to the limit
// outside that range breaks a case.
INSTANTIATE_TEST_SUITE_P(Distances, PullOut, ::testing::Values(PullCase{0.1f, false}, PullCase{0.3f, true}, PullCase{0.19f, false}));

// ---------------------------------------------------------------- spawn marker

J markerNodes(float wallZ, bool active) {
  // Buttons are referred to by id and component, from "#b0/Image" to "#b3/Image", in the order of
  // their index. SetToPrefab(2) is therefore expected to colour Button2.
  J buttons = J::array();
  J buttonNodes = J::array();
  for (int i = 0; i < 4; ++i) {
    const std::string id = "b" + std::to_string(i);
    buttons.push_back("#" + id + "/Image");
    buttonNodes.push_back({{"id", id}, {"name", "Button" + std::to_string(i)}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}});
  }
  return J::array({{{"id", "canvas"}, {"name", "Canvas"},
                    {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}}}},
                    {"children", buttonNodes}},
                   {{"id", "marker"}, {"name", "Marker"}},
                   {{"id", "wall"}, {"name", "Wall"}, {"position", {0, 1, wallZ}}, {"scale", {4, 4, 1}},
                    {"components", {{{"type", "BoxCollider"}}}}},
                   {{"id", "spawner"}, {"name", "Spawner"},
                    {"components", {{{"type", "SpawnPositioner"}, {"SpawnIndicator", "#marker"}, {"SpawnButtons", buttons},
                                     {"selectedColor", {1, 0.5, 0, 1}}, {"unSelectedColor", {1, 1, 1, 1}},
                                     {"Offset", 0.25}, {"isActive", active}, {"myCamera", "#cam/Camera"}}}}}});
}

// One wall, one mouse position, and whether the marker should appear for them.
struct MarkerCase {
  float wallZ;      // the wall's centre (its front face is 0.5 nearer)
  Vec2 mouse;       // pixels, origin bottom left, screen 320 x 240
  bool shown;
};

class SpawnMarker : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(SpawnMarker, FollowsTheMouseRayOntoASurface) {
  const MarkerCase c = GetParam();
  UiObjectsWorld w(markerNodes(c.wallZ, true));
  Node* marker = w.tw->find("Marker");
  EXPECT_FALSE(marker->activeSelf());  // hidden until the ray finds a surface
  w.events().mouseMove(c.mouse);
  w.tw.step(2);
  EXPECT_EQ(marker->activeSelf(), c.shown);
  // A hidden marker has no hit to stand on, so its position is not looked at.
  if (!c.shown) return;
  // The camera stands at (0, 1, -10) looking along +z; the wall's face is at wallZ - 0.5.
  const Vec3 p = marker->position();
  // Offset lifts the marker 0.25 off the face towards the camera: a wall at 0 gives z = -0.75, a
  // wall at 5 gives z = 4.25.
  EXPECT_NEAR(p.z, c.wallZ - 0.5f - 0.25f, 1e-3);
  EXPECT_NEAR(glm::dot(marker->forward(), Vec3(0, 0, -1)), 1, 1e-4);
  // The middle pixel's ray runs straight along z, so it hits at x = 0, y = 1. Elsewhere x and y
  // depend on the camera's field of view, and z and the direction have to do.
  if (c.mouse == Vec2(160, 120)) {
    EXPECT_NEAR(glm::distance(Vec2(p.x, p.y), Vec2(0, 1)), 0, 1e-3);
  }
}

// From the camera at z = -10 the faces are 9.5, 14.5 and, for the wall at 150, 159.5 units away,
// so the marker's reach must end between the last two.
INSTANTIATE_TEST_SUITE_P(Hits, SpawnMarker,
                         ::testing::Values(MarkerCase{0, {160, 120}, true}, MarkerCase{5, {180, 130}, true},
                                           MarkerCase{0, {2, 2}, false},       // beside the wall
                                           MarkerCase{150, {160, 120}, false}  // beyond its reach
                                           ));

// Wall and mouse are those of the first shown case above, so isActive alone keeps the marker
// hidden.
TEST(SpawnMarker, StaysPutWhileInactiveAndColoursTheChosenButton) {
  UiObjectsWorld w(markerNodes(0, false));
  Node* marker = w.tw->find("Marker");
  w.events().mouseMove({160, 120});
  w.tw.step(2);
  EXPECT_FALSE(marker->activeSelf());
  auto& sp = *w.tw->find("Spawner")->getComponent<SpawnPositioner>();
  auto colour = [&](int i) { return w.tw->find("Canvas/Button" + std::to_string(i))->getComponent<UiImage>()->color; };
  EXPECT_EQ(colour(0), Color(1, 0.5f, 0, 1));  // button 0 when it starts
  sp.SetToPrefab(2);
  // All four are checked, since the button chosen before must also lose its colour.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(colour(i), i == 2 ? Color(1, 0.5f, 0, 1) : Color(1, 1, 1, 1)) << i;
  // The object manager's choice reaches it too.
  w.manager().spawnPositioner = sp.ref();
  w.manager().SetPrefabIndex(3);
  EXPECT_EQ(colour(3), Color(1, 0.5f, 0, 1));
  EXPECT_EQ(colour(2), Color(1, 1, 1, 1));
}

// ---------------------------------------------------------------- objects handed over

TEST(AddToObjectManager, HandsEachChildOnceAndGoes) {
  // These values are static and would carry over from a test run earlier in the same process.
  GlobalVariables::reset();
  // The adder starts inactive, so that the test can register A before the component runs. Plain
  // has neither template nor components and so cannot register itself: it gets into the list
  // through the adder.
  J extra = J::array({{{"id", "adder"}, {"name", "Adder"}, {"active", false}, {"components", {{{"type", "AddToObjectManager"}}}},
                       {"children", {{{"name", "A"}, {"template", "Box"}}, {{"name", "B"}, {"template", "Sphere"}},
                                     {{"name", "Plain"}, {"position", {1, 2, 3}}}}}}});
  ObjectsWorld w(J::object(), extra);
  auto& om = w.manager();
  // One of them is registered already, as a solid that started first would be.
  om.objectsInScene.push_back(w.tw->find("Adder/A")->ref());
  w.tw->find("Adder")->setActive(true);
  w.tw.step(2);
  std::vector<std::string> names;
  for (auto& r : om.objectsInScene)
    if (Node* n = r.get()) names.push_back(n->name());
  // Solids also register themselves when they start: each is listed once.
  std::sort(names.begin(), names.end());
  // Sorted, because the order of registration does not matter here. A second entry for A,
  // registered by hand above, would show as a fourth name.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Plain"}));
  Node* objects = w.tw->find("Objects");
  EXPECT_EQ(w.tw->find("Objects/Plain")->parent(), objects);
  EXPECT_NEAR(glm::distance(w.tw->find("Objects/Plain")->position(), Vec3(1, 2, 3)), 0, 1e-5);
  EXPECT_EQ(w.tw->find("Adder"), nullptr);
}

}  // namespace
}  // namespace fp::test
