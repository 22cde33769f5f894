/*
 * Drives an ObjectManager through a fresh ObjectsWorld in each test, so no state carries over
 * between them. Objects are placed, then selected either through the activated event of their grab
 * component or by calling SelectObject directly. The tests then read the manager's public lists
 * and references together with the objects' materials, layers and view options. A despawned node
 * disappears only with a world step, so the checks for destroyed nodes call step first.
 */
#include <gtest/gtest.h>

#include "course/layers.h"
#include "course/types.h"
#include "objects/marker_geometry.h"
#include "platform/core/colors.h"
#include "tests/objects/objects_test_support.h"

namespace fp::test {
namespace {

// Counts entries by node identity instead of testing for membership, so an object that was listed
// twice shows up as 2.
size_t countOf(const std::vector<Ref<Node>>& list, const Node* n) {
  return static_cast<size_t>(std::count_if(list.begin(), list.end(), [&](const Ref<Node>& r) { return r.get() == n; }));
}

TEST(ObjectManager, EveryKindHasATemplateWithViewOptions) {
  ObjectsWorld ow;
  // Walks the kinds by number, which relies on the enum values running without gaps from 0 to
  // kGeometryTypeCount - 1.
  for (int k = 0; k < kGeometryTypeCount; ++k)
    EXPECT_TRUE(ow.manager().templateFor(static_cast<GeometryType>(k))) << geometryTypeName(static_cast<GeometryType>(k));
}

TEST(ObjectManager, TemplatesWithoutViewOptionsAreSkippedAndASecondOfAKindWarns) {
  nlohmann::json list = ObjectsWorld::prefabList();
  list.push_back("template:Cross");  // no ViewOptions
  // The default list already brings a Box, so this entry is the duplicate that the warning names.
  // Looking up Box must still succeed afterwards.
  list.push_back("template:Box");
  ObjectsWorld ow(nlohmann::json{{"PrefabFiles", list}});
  EXPECT_TRUE(ow.tw.log().contains("a second template for kind Box"));
  EXPECT_TRUE(ow.manager().templateFor(GeometryType::Box));
}

TEST(ObjectManager, PlacedObjectsRegisterOnceUnderTheObjectsNode) {
  ObjectsWorld ow;
  Node* box = ow.placeNow("Box", {1, 0.5f, 2});
  ObjectManager& om = ow.manager();
  ASSERT_EQ(om.objectsInScene.size(), 1u);
  EXPECT_EQ(box->parent(), ow.tw->find("Objects"));
  EXPECT_EQ(om.depthMaterialsInScene.size(), 1u);
  EXPECT_EQ(om.depthMaterialsInScene[0], ObjectsWorld::solidMat(box));
  // The box is registered already, so adding it by hand must leave both the object list and the
  // depth material list at one entry.
  om.AddObject(box);
  EXPECT_EQ(om.objectsInScene.size(), 1u);
  EXPECT_EQ(om.depthMaterialsInScene.size(), 1u);
}

TEST(ObjectManager, MarkersStandTwoThousandUnitsOutAlongTheTurnedAxesWhateverTheScale) {
  ObjectsWorld ow;
  // The scale of 5 would show up if the markers inherited it: they would then stand 10000 units
  // out instead of 2000.
  Node* box = ow.placeNow("Box", {0, 0, 0}, {0, 90, 0}, {5, 5, 5});
  ViewOptions& vo = ObjectsWorld::view(box);
  ASSERT_EQ(vo.markers().size(), 6u);
  // Turned 90 degrees about the vertical: its +x, -x, +y, -y, +z, -z point along these.
  const Vec3 expected[6] = {{0, 0, -2000}, {0, 0, 2000}, {0, 2000, 0}, {0, -2000, 0}, {2000, 0, 0}, {-2000, 0, 0}};
  for (size_t i = 0; i < 6; ++i) {
    const Vec3 p = vo.markers()[i]->position();
    // The length of the difference covers all three components in one check. The tolerance of 0.05
    // leaves room for float rounding at distances of 2000.
    EXPECT_NEAR(glm::length(p - expected[i]), 0, 0.05f) << i;
    EXPECT_EQ(vo.markers()[i]->layer(), layers::Fluchtpunkte);
  }
  // +X of the turned box points along world -z, not along world x.
  EXPECT_NEAR(vo.markers()[0]->position().z, -2000, 0.05f);
  // The markers hang under the sketch node and keep 30 units of world size.
  EXPECT_EQ(vo.markers()[0]->parent(), vo.SketchObject.get());
  // lossyScale includes the scale of the parents, so 30 is reached only if the box's factor of 5
  // is kept from the markers.
  EXPECT_NEAR(vo.markers()[0]->lossyScale().x, 30, 1e-3f);
}

TEST(ObjectManager, ActivatingAThenBLeavesOnlyBSelectedWithOneMenuAtB) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {-2, 0, 0});
  Node* b = ow.placeNow("Sphere", {2, 0, 0});
  ObjectManager& om = ow.manager();
  // Goes through the event, as a click would, so the wiring between the object's grab component
  // and the manager is covered too.
  ObjectsWorld::grab(a).activated.invoke(ObjectsWorld::mouse());
  EXPECT_EQ(ObjectsWorld::solidMat(a)->getFloat("_selectionAmount"), 1);
  EXPECT_TRUE(ObjectsWorld::view(a).isActivated);
  Node* menu = om.objectMenu.get();
  ASSERT_NE(menu, nullptr);
  ObjectsWorld::grab(b).activated.invoke(ObjectsWorld::mouse());
  // Selecting b must undo a's highlight and its isActivated flag, not just replace the entry in
  // selectedObjects.
  EXPECT_EQ(ObjectsWorld::solidMat(a)->getFloat("_selectionAmount"), 0);
  EXPECT_FALSE(ObjectsWorld::view(a).isActivated);
  ASSERT_EQ(om.selectedObjects.size(), 1u);
  EXPECT_EQ(om.selectedObjects[0].get(), b);
  EXPECT_EQ(om.activatedObject.get(), b);
  ASSERT_TRUE(om.objectMenu);
  EXPECT_EQ(om.objectMenu->getComponent<FakeObjectMenu>()->object, b);
  // A menu that is being destroyed may still be in the world until the step, so the count over all
  // nodes comes after it.
  ow.tw.step(1);
  size_t menus = 0;
  ow.world().forEachNode([&](Node& n) { menus += n.getComponent<FakeObjectMenu>() ? 1 : 0; }, false);
  EXPECT_EQ(menus, 1u);
}

TEST(ObjectManager, ActivatingTwiceKeepsOneEntryAndReinitialisesTheMenu) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  ObjectManager& om = ow.manager();
  om.SelectObject(a, nullptr);
  Node* menu = om.objectMenu.get();
  // The second call must keep the open menu and initialise it again: the node pointer stays the
  // same and inits ends at 2, one for each call.
  om.SelectObject(a, nullptr);
  EXPECT_EQ(countOf(om.selectedObjects, a), 1u);
  EXPECT_EQ(om.objectMenu.get(), menu);
  EXPECT_EQ(menu->getComponent<FakeObjectMenu>()->inits, 2);
}

// Activated again after UnselectAll, the object is listed again and leaves the
// ray-ignoring layer with the next UnselectAll.
TEST(ObjectManager, ReactivatedObjectJoinsTheSelectionAndNeverStaysOnLayerTwo) {
  // With switchLayer on, selecting moves the object to the IgnoreRaycast layer, and UnselectAll
  // has to bring it back.
  ObjectsWorld ow(nlohmann::json{{"switchLayer", true}});
  Node* a = ow.placeNow("Box", {0, 0, 0});
  ObjectManager& om = ow.manager();
  om.SelectObject(a, nullptr);
  EXPECT_EQ(a->layer(), layers::IgnoreRaycast);
  om.UnselectAll();
  EXPECT_EQ(a->layer(), layers::Objects);
  EXPECT_FALSE(om.objectMenu);
  // UnselectAll closes the menu but leaves activatedObject set. The next SelectObject(a) therefore
  // meets an object that is already the activated one, and must list it all the same.
  EXPECT_EQ(om.activatedObject.get(), a);
  om.SelectObject(a, nullptr);
  EXPECT_TRUE(om.objectMenu);
  EXPECT_EQ(a->layer(), layers::IgnoreRaycast);
  EXPECT_EQ(countOf(om.selectedObjects, a), 1u);
  om.UnselectAll();
  EXPECT_EQ(a->layer(), layers::Objects);
}

TEST(ObjectManager, AHandTriggerOnNothingClearsTheSelection) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  ObjectManager& om = ow.manager();
  auto* left = ow.tw->find("LeftHand")->getComponent<FakeHand>();
  om.SelectObject(a, nullptr);
  // Either flag is enough to keep the selection: first the hand hovers something, then it hovers
  // nothing but is over the UI.
  left->hovers = true;
  om.SelectClickedLeft();
  EXPECT_EQ(om.selectedObjects.size(), 1u);
  left->hovers = false;
  left->overUi = true;
  om.SelectClickedLeft();
  EXPECT_EQ(om.selectedObjects.size(), 1u);
  left->overUi = false;
  om.SelectClickedRight();  // the right hand still hovers nothing but its own state decides
  EXPECT_TRUE(om.selectedObjects.empty());
  // The right hand has just emptied the selection, so it is filled again before the left hand is
  // tried with both of its flags off.
  om.SelectObject(a, nullptr);
  om.SelectClickedLeft();
  EXPECT_TRUE(om.selectedObjects.empty());
  EXPECT_FALSE(om.objectMenu);
}

TEST(ObjectManager, MenuOpensAtARayHitFacingAlongTheNormal) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  ObjectManager& om = ow.manager();
  InteractorInfo ray;
  ray.isRay = true;
  ray.hitPoint = Vec3(0, 0, -0.5f);
  ray.hitNormal = Vec3(0, 0, -1);
  // The menu stands 0.1 off the surface along the normal: z = -0.5 + 0.1 * -1 = -0.6. Its rotation
  // turns kForward onto the normal.
  const MenuPose p = om.menuPose(*a, &ray);
  EXPECT_NEAR(glm::length(p.position - Vec3(0, 0, -0.6f)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(p.rotation * kForward - Vec3(0, 0, -1)), 0, 1e-5f);
  InteractorInfo direct;  // no ray: the object's own pose
  const MenuPose q = om.menuPose(*a, &direct);
  EXPECT_EQ(q.position, a->position());
}

TEST(ObjectManager, ForbiddingMenusClosesTheOpenOneAndOpensNoNewOne) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  ObjectManager& om = ow.manager();
  ObjectsWorld::grab(a).activated.invoke(ObjectsWorld::mouse());
  ASSERT_TRUE(om.objectMenu);
  // Closing the menu this way also ends the selection, which is why the highlight amount is back
  // at 0.
  om.SetObjectMenuPossible(false);
  EXPECT_FALSE(om.objectMenu);
  EXPECT_EQ(ObjectsWorld::solidMat(a)->getFloat("_selectionAmount"), 0);
  // The event still arrives, but no menu may open while menus are forbidden.
  ObjectsWorld::grab(a).activated.invoke(ObjectsWorld::mouse());
  EXPECT_FALSE(om.objectMenu);
}

TEST(ObjectManager, MarkerSizeAndColourComeFromTheSettings) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  Node* b = ow.placeNow("Pyramid", {3, 0, 0});
  // The settings change after both objects are placed, so they have to reach markers that already
  // exist. The size is a factor on the base of 30: 30 * 2 = 60.
  ow.settings().SetFluchtpunktSize(2);
  ow.settings().SetFluchtpunkteColor(colors::red);
  for (Node* n : {a, b}) {
    ViewOptions& vo = ObjectsWorld::view(n);
    for (auto& m : vo.markers()) EXPECT_NEAR(m->localScale().x, 60, 1e-4f);
    for (auto& m : vo.markerMaterials()) EXPECT_EQ(m->getColor("_albedoColor"), colors::red);
  }
}

TEST(ObjectManager, DespawningRemovesEveryReferenceFirst) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  Node* b = ow.placeNow("Box", {2, 0, 0});
  ObjectManager& om = ow.manager();
  auto* gizmo = ow.tw->find("Gizmo")->getComponent<FakeGizmo>();
  om.SelectObject(a, nullptr);
  // These references and the gizmo's target are set by hand, so that each of them points at the
  // object when it is despawned and the checks below have something to see cleared.
  om.selectedObject = a->ref();
  om.objectUnderMousepointer = a->ref();
  gizmo->target = a;
  // Fetched before the despawn, so the later search for it in depthMaterialsInScene does not need
  // the object.
  const MaterialRef mat = ObjectsWorld::solidMat(a);
  om.DespawnObject(a);
  EXPECT_EQ(countOf(om.objectsInScene, a), 0u);
  EXPECT_EQ(countOf(om.selectedObjects, a), 0u);
  EXPECT_FALSE(om.activatedObject);
  EXPECT_FALSE(om.selectedObject);
  EXPECT_FALSE(om.objectUnderMousepointer);
  EXPECT_FALSE(om.objectMenu);
  EXPECT_EQ(gizmo->target, nullptr);
  EXPECT_FALSE(gizmo->dragging);
  EXPECT_EQ(std::count(om.depthMaterialsInScene.begin(), om.depthMaterialsInScene.end(), mat), 0);
  // The node still exists here, as DespawnObject has only cleared the references to it. After the
  // step the Ref tests false, and the raw pointer a must not be dereferenced any more.
  const Ref<Node> gone = a->ref();
  ow.tw.step(1);
  EXPECT_FALSE(gone);
  EXPECT_EQ(om.objectsInScene.size(), 1u);
  EXPECT_EQ(om.objectsInScene[0].get(), b);
  om.DespawnAllObjects();
  ow.tw.step(1);
  EXPECT_TRUE(om.objectsInScene.empty());
  EXPECT_TRUE(om.depthMaterialsInScene.empty());
}

TEST(ObjectManager, SpawningALineGivesItExactlyTheRecordsPoints) {
  ObjectsWorld ow;
  SceneObject rec;
  rec.geometryType = GeometryType::Line3D;
  LineValues v;
  v.linePositions = {{0, 0, 0}, {1, 2, 3}, {-1, 0.5f, 2}};
  // The record carries its values as JSON text, so the points pass through serialising and parsing
  // before they reach the LineRenderer, and must come out equal.
  rec.objectsValuesString = toJson(v).value();
  Node* line = ow.manager().SpawnObject(rec);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->getComponent<LineRenderer>()->positions, v.linePositions);
  // Nodes made from a template can also register themselves during a step, as the reference copy
  // in the SpawnKind test does. The count of 1 shows that a spawned object is not entered twice.
  ow.tw.step(1);
  EXPECT_EQ(ow.manager().objectsInScene.size(), 1u);
}

// Fresh objects from the spawn buttons: the template's own look, three steps in front of
// the camera (at 0,1,-10 looking along +z: five steps ahead), side by side, facing the viewer.
TEST(ObjectManager, SpawnKindPlacesFreshObjectsInARowInFrontOfTheCamera) {
  ObjectsWorld ow;
  ObjectManager& om = ow.manager();
  Node* fox = om.SpawnKind(static_cast<int>(GeometryType::Fox));
  Node* box = om.SpawnKind(static_cast<int>(GeometryType::Box));
  ASSERT_TRUE(fox && box);
  EXPECT_NEAR(fox->position().z, -5, 1e-4);
  EXPECT_NEAR(box->position().z, -5, 1e-4);
  // Neighbours in the row stand 1.5 units apart. The absolute value leaves open on which side the
  // second object goes.
  EXPECT_NEAR(std::abs(box->position().x - fox->position().x), 1.5f, 1e-4);
  EXPECT_GE(fox->position().y, 0.6f - 1e-4);
  EXPECT_NEAR(glm::dot(box->forward(), Vec3(0, 0, -1)), 1, 1e-4);  // faces the viewer
  // The figure keeps its parts' colours; a fresh box stays the template's white.
  std::string err;
  auto foxTemplate = ow.tw->assets().templateFile("Fox", &err);
  // An untouched copy of the template supplies the expected colour and scale, so the test does not
  // have to repeat the template's values.
  Node* reference = ow.tw->instantiate(*foxTemplate, {50, 0, 0}, Quat(1, 0, 0, 0));
  EXPECT_EQ(ObjectsWorld::view(fox).GetColor(), ObjectsWorld::view(reference).GetColor());
  EXPECT_EQ(fox->localScale(), reference->localScale());
  EXPECT_EQ(ObjectsWorld::view(box).geometryType, GeometryType::Box);
  ow.tw.step(1);
  EXPECT_EQ(om.objectsInScene.size(), 3u);  // the reference copy registers too
  // One number lies below the valid kinds and one above. Both give a null result, and the warning
  // for 13 must appear exactly once.
  for (int bad : {-1, 13})
    EXPECT_EQ(om.SpawnKind(bad), nullptr);
  EXPECT_EQ(ow.tw.log().count("ObjectManager: no kind 13; not spawned"), 1u);
}

TEST(ObjectManager, AKindWithoutATemplateIsSkippedWithAWarning) {
  // Only Box is loaded, so a record for Fox finds no template. Its values are valid JSON, which
  // leaves the missing template as the reason for the null result.
  nlohmann::json list = nlohmann::json::array({"template:Box"});
  ObjectsWorld ow(nlohmann::json{{"PrefabFiles", list}});
  SceneObject rec;
  rec.geometryType = GeometryType::Fox;
  rec.objectsValuesString = toJson(ObjectsValues{}).value();
  EXPECT_EQ(ow.manager().SpawnObject(rec), nullptr);
  EXPECT_TRUE(ow.tw.log().contains("no template for kind Fox (11)"));
}

TEST(ObjectManager, GrabbingSwitchesEveryObject) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  Node* b = ow.placeNow("Kegel", {2, 0, 0});
  EXPECT_TRUE(ObjectsWorld::grab(a).isSelectable);
  // The switch works on the objects already in the scene, through isSelectable on the grab
  // component of each.
  ow.manager().DeactivateGrabbing();
  EXPECT_FALSE(ObjectsWorld::grab(a).isSelectable);
  EXPECT_FALSE(ObjectsWorld::grab(b).isSelectable);
  ow.manager().ActivateGrabbing();
  EXPECT_TRUE(ObjectsWorld::grab(b).isSelectable);
}

TEST(ObjectManager, SketchStyleShowsAndHidesEverySketchNode) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  ViewOptions& vo = ObjectsWorld::view(a);
  EXPECT_FALSE(vo.SketchObject->activeSelf());  // the template's sketch starts hidden
  // Both the sketch node's active state and the sketchvisible flag have to follow the style.
  ow.manager().SetSketchStyle(true);
  EXPECT_TRUE(vo.SketchObject->activeSelf());
  EXPECT_TRUE(vo.sketchvisible);
}

TEST(ObjectManager, DumpListsObjectsAndSelection) {
  ObjectsWorld ow;
  // Only x is scaled by 2, so reading 2 at index 0 also confirms the order of the components in
  // the dump. Blue does the same for index 2 of the colour.
  Node* a = ow.placeNow("Box", {1, 2, 3}, {0, 30, 0}, {2, 1, 1});
  ObjectsWorld::view(a).SetColor(colors::blue);
  ow.manager().SelectObject(a, nullptr);
  const auto dump = ow.world().dumpState();
  // This has to be an ASSERT: dump is const, and operator[] on a const nlohmann::json with a
  // missing key is undefined behaviour.
  ASSERT_TRUE(dump.contains("objectsInScene"));
  const auto& o = dump["objectsInScene"][0];
  EXPECT_EQ(o["kind"], "Box");
  EXPECT_FLOAT_EQ(o["scale"][0].get<float>(), 2);
  EXPECT_FLOAT_EQ(o["color"][2].get<float>(), 1);
  EXPECT_EQ(o["isLocked"], false);
  EXPECT_EQ(dump["selection"]["activatedObject"], a->path());
  EXPECT_EQ(dump["selection"]["selectedObjects"].size(), 1u);
}

}  // namespace
}  // namespace fp::test

namespace fp::test {
namespace {

// The left hand's "Activate" (its trigger, or the comma key) with the ray on nothing.
TEST(ObjectManager, TheLeftHandsActivateActionClearsTheSelection) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  ObjectManager& om = ow.manager();
  om.SelectObject(a, nullptr);
  auto* left = ow.tw->find("LeftHand")->getComponent<FakeHand>();
  left->hovers = true;
  // Press and release each get a step of their own, so the later key down counts as a new press.
  // With the hand hovering something, this first press must leave the selection alone.
  ow.input->simulated().key(Key::Comma, true);
  ow.tw.step(1);
  ow.input->simulated().key(Key::Comma, false);
  ow.tw.step(1);
  EXPECT_EQ(om.selectedObjects.size(), 1u);
  left->hovers = false;
  ow.input->simulated().key(Key::Comma, true);
  ow.tw.step(1);
  EXPECT_TRUE(om.selectedObjects.empty());
  EXPECT_FALSE(om.objectMenu);
}

}  // namespace
}  // namespace fp::test
