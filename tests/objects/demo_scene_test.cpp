#include <gtest/gtest.h>

#include "aids/add_circle.h"
#include "aids/add_cross.h"
#include "course/layers.h"
#include "course/types.h"
#include "platform/render/camera.h"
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

}  // namespace
}  // namespace fp::test

#include "platform/core/prefs.h"
#include "platform/input/key.h"
#include "platform/ui/ui_text.h"
#include "tests/support/temp_folder.h"

namespace fp::test {
namespace {

// The demo scene's debug path for scripted runs: keys F5 and F9 ("DebugSave", "DebugLoad"
// of the left hand's map) bound to saving and loading slot 3. One press acts once.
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
  auto notice = [&] { return ow.tw->find("Spawn Bar/SlotNotice")->getComponent<UiText>()->text; };
  EXPECT_EQ(notice(), "");
  tap(Key::F5);
  const std::string saved = ow.world().prefs()->getString("save_3");
  ASSERT_FALSE(saved.empty());
  // One press, one save: the scene text is logged once per save.
  const std::string head = saved.substr(0, saved.find(','));
  size_t saves = 0;
  for (const auto& l : ow.tw.log().lines()) saves += l.text.rfind(head, 0) == 0 ? 1 : 0;
  EXPECT_EQ(saves, 1u) << head;
  EXPECT_EQ(notice(), "Gespeichert in Platz 3");
  EXPECT_EQ(parseScene(saved, nullptr)->scene.objects.size(), 3u);
  Node* box = ow.tw->find("Objects/Box");
  const Vec3 boxPos = box->position();
  om.DespawnObject(box);
  ow.tw.step(1);
  EXPECT_EQ(om.objectsInScene.size(), 2u);
  tap(Key::F9);
  ow.tw.runFor(1.2);
  EXPECT_EQ(om.objectsInScene.size(), 3u);
  EXPECT_TRUE(ow.tw.log().contains("LoadFrom 3: 3 of 3 objects loaded"));
  Node* back = nullptr;
  for (auto& r : om.objectsInScene)
    if (ObjectsWorld::view(r.get()).geometryType == GeometryType::Box) back = r.get();
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(glm::length(back->position() - boxPos), 0, 0.02f);
  // One press, one load: nothing is asked again while it runs.
  EXPECT_EQ(ow.tw.log().count("LoadFrom 3: 3 of 3 objects loaded"), 1u);
  EXPECT_EQ(ow.tw.log().count("refused while"), 0u);

  // A slot that does not load, and a store that cannot write: the notice says so, never
  // that it worked.
  ow.world().prefs()->setString("save_3", "{broken");
  tap(Key::F9);
  ow.tw.runFor(1.2);
  EXPECT_EQ(notice(), "Platz 3 lässt sich nicht laden: die Szene bleibt, wie sie ist");
  EXPECT_EQ(om.objectsInScene.size(), 3u);
  TempFolder folder;
  std::filesystem::create_directories(folder / "adir.db");  // a folder where the file should be
  ow.tw->setPrefs(std::make_unique<PreferenceStore>(folder / "adir.db", ow.tw.log()));
  tap(Key::F5);
  EXPECT_EQ(notice(), "Nicht gespeichert: Platz 3 behält seinen alten Stand");
}

}  // namespace
}  // namespace fp::test
