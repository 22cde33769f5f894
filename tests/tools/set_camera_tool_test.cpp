// The camera placer: each press puts one scene camera exactly at the learner's eyes (the
// camera pose equals the eye pose), turned like the eyes only when asked to, initialised
// and registered; a release does nothing.
#include <gtest/gtest.h>

#include "aids/scene_camera.h"
#include "frame/rig_manager.h"
#include "platform/render/camera.h"
#include "tests/tools/placement_test_support.h"
#include "tools/set_camera_tool.h"

namespace fp::test {
namespace {

// The learner's eyes: a camera in the rig, made the rig manager's headset camera.
Node* addEyes(PlacementWorld& w, const Vec3& at, const Quat& turn) {
  Node* eyes = w.tw->createNode("Main Camera", w.tw->find("XR Origin"));
  eyes->setPosition(at);
  eyes->setRotation(turn);
  auto* cam = eyes->addComponent<Camera>();
  auto* rig = w.tw->find("Managers")->getComponent<RigManager>();
  rig->XRCamera = cam->refAs<Camera>();
  rig->activeCamera = cam->refAs<Camera>();
  w.tw.step();
  return eyes;
}

bool sameTurn(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

TEST(SetCameraTool, APressPutsTheSceneCameraAtTheEyes) {
  for (bool usePivot : {true, false}) {
    SCOPED_TRACE(usePivot);
    PlacementWorld w;
    // Looking down and to the side.
    Node* eyes = addEyes(w, {0.2f, 1.6f, -0.4f}, quatFromEuler({50, 30, 0}));
    auto* tool = w.hold<SetCameraTool>(w.right(), "SetCameraTool");
    ASSERT_NE(tool, nullptr);
    tool->usePivotsRotation = usePivot;
    const size_t before = w.objects().objectsInScene.size();
    w.trigger(XrHand::Right, true);
    Node* cam = tool->newObject();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR3(cam->position(), eyes->position());
    if (usePivot)
      EXPECT_TRUE(sameTurn(cam->rotation(), eyes->rotation())) << "the camera pose equals the eye pose";
    else
      EXPECT_TRUE(sameTurn(cam->rotation(), Quat(1, 0, 0, 0))) << "unturned unless asked";
    EXPECT_NEAR3(cam->localScale(), tool->PlaceHolderPrefab->localScale());
    ASSERT_NE(tool->sceneCamera(), nullptr);
    EXPECT_TRUE(tool->sceneCamera()->renderTexture()) << "its SceneCamera was initialised";
    EXPECT_EQ(w.objects().objectsInScene.size(), before + 1);
    w.trigger(XrHand::Right, false);
    EXPECT_EQ(tool->newObject(), cam) << "the release does nothing";
    EXPECT_EQ(w.objects().objectsInScene.size(), before + 1);
  }
}

TEST(SetCameraTool, ItsTemplatePlacesTheCameraLookingWhereTheEyesLook) {
  PlacementWorld w;
  Node* eyes = addEyes(w, {0, 1.5f, 0.2f}, quatFromEuler({20, 300, 0}));
  auto* tool = w.hold<SetCameraTool>(w.right(), "SetCameraTool");
  ASSERT_NE(tool, nullptr);
  w.trigger(XrHand::Right, true);
  ASSERT_NE(tool->newObject(), nullptr);
  EXPECT_NEAR3(tool->newObject()->position(), eyes->position());
  EXPECT_TRUE(sameTurn(tool->newObject()->rotation(), eyes->rotation()));
}

TEST(SetCameraTool, WithoutEyesNothingIsPlaced) {
  PlacementWorld w;
  auto* tool = w.hold<SetCameraTool>(w.right(), "SetCameraTool");
  ASSERT_NE(tool, nullptr);
  const size_t before = w.objects().objectsInScene.size();
  w.trigger(XrHand::Right, true);
  EXPECT_EQ(tool->newObject(), nullptr);
  EXPECT_EQ(w.objects().objectsInScene.size(), before);
  EXPECT_EQ(w.warnings("no eye camera"), 1u);
}

}  // namespace
}  // namespace fp::test
