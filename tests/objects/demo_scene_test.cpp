#include <gtest/gtest.h>

#include "aids/add_circle.h"
#include "aids/add_cross.h"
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
