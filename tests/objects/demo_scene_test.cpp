#include <gtest/gtest.h>

#include "aids/add_circle.h"
#include "aids/add_cross.h"
#include "course/layers.h"
#include "course/types.h"
#include "platform/render/camera.h"
#include "platform/xr/move_providers.h"
#include "tests/objects/objects_test_support.h"

namespace fp::test {
namespace {

// The placed-object scene: three solids on the ground with their markers and lines.
TEST(DemoScene, ShowsThreeSolidsWithMarkersAndPerspectiveLines) {
  ObjectsWorld ow(nlohmann::json::object(), nlohmann::json::array(), false);
  auto err = ow.tw->loadScene(ow.tw->scenePath("objects_demo"));
  ASSERT_FALSE(err) << err->message();
  ow.tw.runFor(0.5);
  ObjectManager& om = *ow.tw->find("Managers")->getComponent<ObjectManager>();
  ASSERT_EQ(om.objectsInScene.size(), 3u);
  for (int k = 0; k < kGeometryTypeCount; ++k) EXPECT_TRUE(om.templateFor(static_cast<GeometryType>(k)));
  Node* box = ow.tw->find("Objects/Box");
  Node* cylinder = ow.tw->find("Objects/Cylinder");
  Node* pyramid = ow.tw->find("Objects/Pyramid");
  ASSERT_TRUE(box && cylinder && pyramid);
  for (Node* n : {box, cylinder, pyramid}) {
    EXPECT_EQ(ObjectsWorld::view(n).markers().size(), 6u);
    EXPECT_TRUE(ObjectsWorld::view(n).SketchObject->activeInHierarchy());
    EXPECT_NEAR(n->position().y, 0.5f, 0.05f);  // resting on the ground
  }
  EXPECT_EQ(box->getComponentInChildren<AddCross>()->crosses().size(), 8u);
  EXPECT_EQ(pyramid->getComponentInChildren<AddCross>()->crosses().size(), 5u);
  EXPECT_EQ(cylinder->getComponentsInChildren<AddCircle>().size(), 2u);
  // The markers are drawn by the UI cameras only, and shown there.
  auto* cam = ow.tw->find("Desktop Rig/Desktop Camera")->getComponent<Camera>();
  EXPECT_TRUE(cam->cullingMask.contains(layers::Fluchtpunkte));
  EXPECT_TRUE(cam->cullingMask.contains(layers::Perspective));
  for (const auto& l : ow.tw.log().lines()) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
}

// Hovering a placed object switches the rig's two-handed grab-move off, so that grabbing
// the object does not move the rig; it comes back when the hover ends.
TEST(DemoScene, HoveringAnObjectPausesTheRigsTwoHandedGrabMove) {
  ObjectsWorld ow(nlohmann::json::object(), nlohmann::json::array(), false);
  auto err = ow.tw->loadScene(ow.tw->scenePath("objects_demo"));
  ASSERT_FALSE(err) << err->message();
  ow.tw.runFor(0.3);
  ObjectManager& om = *ow.tw->find("Managers")->getComponent<ObjectManager>();
  Node* rig = ow.tw->find("XR Origin");
  ASSERT_NE(rig, nullptr);
  auto* grabMove = rig->getComponent<TwoHandedGrabMoveProvider>();
  ASSERT_NE(grabMove, nullptr);
  EXPECT_EQ(om.twoHandedGrabMoveProvider.get(), grabMove);
  for (auto& r : om.objectsInScene) {
    Node* object = r.get();
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(grabMove->enabled()) << object->name();
    ObjectsWorld::grab(object).hoverEntered.invoke(ObjectsWorld::mouse());
    EXPECT_FALSE(grabMove->enabled()) << object->name();
    ObjectsWorld::grab(object).hoverExited.invoke(ObjectsWorld::mouse());
    EXPECT_TRUE(grabMove->enabled()) << object->name();
  }
}

// Solids added with the spawn buttons and solids loaded from a slot show the same aids as
// the scene's own: six markers, the sketch shown, their perspective lines built.
TEST(DemoScene, SpawnedAndLoadedSolidsShowTheirMarkersAndLines) {
  ObjectsWorld ow(nlohmann::json::object(), nlohmann::json::array(), false);
  auto err = ow.tw->loadScene(ow.tw->scenePath("objects_demo"));
  ASSERT_FALSE(err) << err->message();
  ow.tw.runFor(0.5);
  ObjectManager& om = *ow.tw->find("Managers")->getComponent<ObjectManager>();
  auto showsAids = [](Node* n, const char* how) {
    ASSERT_NE(n, nullptr) << how;
    ViewOptions& vo = ObjectsWorld::view(n);
    EXPECT_EQ(vo.markers().size(), 6u) << how;
    ASSERT_TRUE(vo.SketchObject) << how;
    EXPECT_TRUE(vo.SketchObject->activeInHierarchy()) << how;
    auto* cross = n->getComponentInChildren<AddCross>();
    ASSERT_NE(cross, nullptr) << how;
    EXPECT_EQ(cross->crosses().size(), 8u) << how;
    auto* batch = n->getComponentInChildren<LineBatch>();
    ASSERT_NE(batch, nullptr) << how;
    EXPECT_FLOAT_EQ(batch->maxPixelWidth, 3) << how << ": perspective lines stay lines up close";
  };
  Node* spawned = om.SpawnKind(static_cast<int>(GeometryType::Box));
  ow.tw.runFor(0.2);
  showsAids(spawned, "spawned");
  ASSERT_TRUE(om.SaveAs(3));
  om.LoadFrom(3);
  ow.tw.runFor(1.2);
  ASSERT_EQ(om.objectsInScene.size(), 4u);
  for (auto& r : om.objectsInScene)
    if (ObjectsWorld::view(r.get()).geometryType == GeometryType::Box) showsAids(r.get(), "loaded");
}

}  // namespace
}  // namespace fp::test

#include "objects/slot_notice.h"
#include "platform/render/line_batch.h"
#include "platform/core/prefs.h"
#include "platform/input/key.h"
#include "tests/support/temp_folder.h"

namespace fp::test {
namespace {

// The demo scene's debug path for scripted runs: keys F5 and F9 ("DebugSave", "DebugLoad"
// of the left hand's map) bound to saving and loading slot 0. One press acts once.
TEST(DemoScene, KeysSaveAndLoadSlotThreeThroughTheSceneBindings) {
  ObjectsWorld ow(nlohmann::json::object(), nlohmann::json::array(), false);
  auto err = ow.tw->loadScene(ow.tw->scenePath("objects_demo"));
  ASSERT_FALSE(err) << err->message();
  ow.tw.runFor(0.5);
  auto tap = [&](Key k) {
    ow.input->simulated().key(k, true);
    ow.tw.step(1);
    ow.input->simulated().key(k, false);
    ow.tw.step(1);
  };
  ObjectManager& om = *ow.tw->find("Managers")->getComponent<ObjectManager>();
  auto notice = [&] { return ow.tw->find("Spawn Bar/SlotNotice")->getComponent<SlotNotice>()->shown(); };
  EXPECT_EQ(notice(), "");
  tap(Key::F5);
  const std::string saved = ow.world().prefs()->getString("save_0");
  ASSERT_FALSE(saved.empty());
  // One press, one save: the scene text is logged once per save.
  const std::string head = saved.substr(0, saved.find(','));
  size_t saves = 0;
  for (const auto& l : ow.tw.log().lines()) saves += l.text.rfind(head, 0) == 0 ? 1 : 0;
  EXPECT_EQ(saves, 1u) << head;
  EXPECT_EQ(notice(), "In Platz 1 gespeichert");
  EXPECT_EQ(parseScene(saved, nullptr)->scene.objects.size(), 3u);
  Node* box = ow.tw->find("Objects/Box");
  const Vec3 boxPos = box->position();
  om.DespawnObject(box);
  ow.tw.step(1);
  EXPECT_EQ(om.objectsInScene.size(), 2u);
  tap(Key::F9);
  ow.tw.runFor(1.2);
  EXPECT_EQ(om.objectsInScene.size(), 3u);
  EXPECT_TRUE(ow.tw.log().contains("LoadFrom 0: 3 of 3 objects loaded"));
  Node* back = nullptr;
  for (auto& r : om.objectsInScene)
    if (ObjectsWorld::view(r.get()).geometryType == GeometryType::Box) back = r.get();
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(glm::length(back->position() - boxPos), 0, 0.02f);
  // One press, one load: nothing is asked again while it runs.
  EXPECT_EQ(ow.tw.log().count("LoadFrom 0: 3 of 3 objects loaded"), 1u);
  EXPECT_EQ(ow.tw.log().count("refused while"), 0u);
  EXPECT_EQ(notice(), "Platz 1 geladen");

  // A slot that does not load, and a store that cannot write: the notice says so, never
  // that it worked.
  ow.world().prefs()->setString("save_0", "{broken");
  tap(Key::F9);
  ow.tw.runFor(1.2);
  EXPECT_EQ(notice(), "Platz 1 ließ sich nicht lesen; es wurde nichts geändert");
  EXPECT_EQ(om.objectsInScene.size(), 3u);
  TempFolder folder;
  std::filesystem::create_directories(folder / "adir.db");  // a folder where the file should be
  ow.tw->setPrefs(std::make_unique<PreferenceStore>(folder / "adir.db", ow.tw.log()));
  tap(Key::F5);
  EXPECT_EQ(notice(), "Nicht gespeichert: Platz 1 behält seinen alten Stand");
  tap(Key::F9);
  ow.tw.runFor(1.2);
  EXPECT_EQ(notice(), "Platz 1 ließ sich nicht lesen; es wurde nichts geändert")
      << "a store that cannot be opened is not an empty slot";
  EXPECT_TRUE(ow.tw.log().contains("the preference store is not open"));
}

}  // namespace
}  // namespace fp::test
