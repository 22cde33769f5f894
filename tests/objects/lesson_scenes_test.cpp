// Lesson scenes beside the learner's scene: parking the learner's objects, the lesson
// objects arriving (turned to where the lesson is placed), another lesson replacing the
// first, and the way back (own objects again) or forward (lesson objects kept).
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "objects/object_manager.h"
#include "platform/core/scene.h"
#include "tests/objects/objects_test_support.h"
#include "tests/support/temp_folder.h"

namespace fp::test {
namespace {

class LessonScenes : public ::testing::Test {
 protected:
  TempFolder folder;
  ObjectsWorld ow{{{"NewSceneTransform", "#place"}}, {{{"id", "place"}, {"name", "LessonPlace"}}}};

  // A lesson scene with tagged boxes at the given x (z = 6) and one untagged node.
  std::string lesson(const std::string& name, std::vector<float> xs) {
    nlohmann::json nodes = nlohmann::json::array();
    for (size_t i = 0; i < xs.size(); ++i)
      nodes.push_back({{"template", "Box"},
                       {"name", name + "Box" + std::to_string(i)},
                       {"tag", "Interactables"},
                       {"position", {xs[i], 0.5, 6}}});
    nodes.push_back({{"name", name + "Label"}, {"tag", "Untagged"}});
    const auto path = folder / (name + ".scene.json");
    std::ofstream(path) << nlohmann::json{{"nodes", nodes}}.dump();
    return path.string();
  }
  ObjectManager& om() { return ow.manager(); }
  void arrive() {
    for (int i = 0; i < 5000 && (om().lessonSceneLoading() || ow.world().asyncLoadPending()); ++i) {
      ow.tw.step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ow.tw.step(1);
  }
  std::vector<std::string> registered() {
    std::vector<std::string> names;
    for (auto& r : om().objectsInScene)
      if (r) names.push_back(r->name());
    return names;
  }
};

TEST_F(LessonScenes, ParkAnotherLessonAndReturn) {
  Node* a = ow.placeNow("Box", {-2, 0.5f, 0});
  Node* b = ow.placeNow("Box", {2, 0.5f, 0});
  a->setName("A");
  b->setName("B");
  ASSERT_EQ(registered(), (std::vector<std::string>{"A", "B"}));

  om().LoadNewAssets(lesson("L1", {0, 1}));
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(om().objectsInOldScene.size(), 2u);
  arrive();
  EXPECT_EQ(registered(), (std::vector<std::string>{"L1Box0", "L1Box1"}));
  EXPECT_EQ(ow.tw->find("L1Label"), nullptr) << "an untagged node is not kept";
  EXPECT_TRUE(ow.tw.log().contains("FalschesObjektTagL1Label"));
  EXPECT_TRUE(ow.tw.log().contains("SceneLoaded:L1"));
  EXPECT_EQ(ow.world().scenes().size(), 1u) << "the emptied lesson scene is unloaded";
  EXPECT_EQ(om().depthMaterialsInScene.size(), 2u) << "only the shown objects' materials are listed";

  Node* l1 = ow.tw->find("L1Box0");
  om().LoadNewAssets(lesson("L2", {3}));
  ow.tw.step(1);
  EXPECT_EQ(ow.tw->find("L1Box0"), nullptr);
  EXPECT_NE(l1, nullptr);
  arrive();
  EXPECT_EQ(registered(), (std::vector<std::string>{"L2Box0"}));
  EXPECT_EQ(om().objectsInOldScene.size(), 2u) << "the learner's objects stay parked";
  EXPECT_EQ(om().depthMaterialsInScene.size(), 1u);

  om().ReturnToOldScene();
  ow.tw.step(1);
  EXPECT_EQ(ow.tw->find("L2Box0"), nullptr);
  EXPECT_EQ(registered(), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(om().currentSceneName.empty());
  EXPECT_EQ(om().depthMaterialsInScene.size(), 2u);

  // A later DeleteOldScene finds nothing parked: the learner's objects stay.
  om().DeleteOldScene();
  ow.tw.step(1);
  EXPECT_NE(ow.tw->find("A"), nullptr);
  EXPECT_NE(ow.tw->find("B"), nullptr);
}

TEST_F(LessonScenes, DeleteOldSceneKeepsTheLessonObjectsAsOwn) {
  ow.placeNow("Box", {-2, 0.5f, 0})->setName("A");
  om().LoadNewAssets(lesson("L1", {0}));
  arrive();
  om().DeleteOldScene();
  ow.tw.step(1);
  EXPECT_EQ(ow.tw->find("A"), nullptr);
  EXPECT_EQ(registered(), (std::vector<std::string>{"L1Box0"}));
  EXPECT_TRUE(om().currentSceneName.empty());
  // The next lesson parks them like any own objects.
  om().LoadNewAssets(lesson("L2", {1}));
  arrive();
  EXPECT_EQ(om().objectsInOldScene.size(), 1u);
  EXPECT_EQ(registered(), (std::vector<std::string>{"L2Box0"}));
}

TEST_F(LessonScenes, TheSameLessonTwiceDoesNothingAndOnlyTheNewestIsTaken) {
  const std::string l1 = lesson("L1", {0}), l2 = lesson("L2", {1});
  om().LoadNewAssets(l1);
  om().LoadNewAssets(l1);
  // Asked for L2 before L1 arrived: L1 is not taken when it comes.
  om().LoadNewAssets(l2);
  arrive();
  EXPECT_EQ(registered(), (std::vector<std::string>{"L2Box0"}));
  EXPECT_EQ(ow.tw->find("L1Box0"), nullptr);
  EXPECT_EQ(ow.world().scenes().size(), 1u);
}

TEST_F(LessonScenes, ALessonIsTurnedAboutThePlaceItIsGiven) {
  Node* place = ow.tw->find("LessonPlace");
  place->setPosition({3, 0, 5});
  place->setRotation(glm::angleAxis(glm::radians(90.0f), kUp));
  om().LoadNewAssets(lesson("L1", {3}));
  arrive();
  Node* box = ow.tw->find("L1Box0");
  ASSERT_NE(box, nullptr);
  // Authored one unit in front of (3, 0, 5); turned 90 degrees it stands one unit to the side.
  EXPECT_NEAR(box->position().x, 4, 1e-4);
  EXPECT_NEAR(box->position().z, 5, 1e-4);
  EXPECT_NEAR(glm::length(Vec2(box->position().x - 3, box->position().z - 5)), 1, 1e-4);
}

TEST_F(LessonScenes, AMissingLessonSceneShowsNothingAndSaysSo) {
  ow.placeNow("Box", {-2, 0.5f, 0})->setName("A");
  om().LoadNewAssets((folder / "nothing.scene.json").string());
  arrive();
  EXPECT_TRUE(registered().empty());
  EXPECT_TRUE(ow.tw.log().contains("could not be loaded"));
  om().ReturnToOldScene();
  EXPECT_EQ(registered(), (std::vector<std::string>{"A"}));
}

}  // namespace
}  // namespace fp::test
