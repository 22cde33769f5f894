/*
 * Checks depth colouring on a small scene: a depth manager is given its range as text and a
 * colour, and the results are read back from object materials, the camera background and node
 * states. DepthWorld builds on the shared objects world and adds the nodes that the manager and
 * the colour buttons refer to by id. The colouring tests set values on the manager, switch
 * colouring with ToggleUseDepth and read the material properties, since the manager's own fields
 * keep their values while colouring is off.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "aids/depth_manager.h"
#include "aids/set_depth_colors.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_image.h"
#include "tests/objects/objects_test_support.h"

namespace fp::test {
namespace {

using nlohmann::json;

// The Swatch child has no id because nothing in the scene refers to it; the tests reach it by its
// path under the button, and SetDepthColors is given just the button.
json button(const std::string& id) {
  return {{"id", id},
          {"name", id},
          {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}, {{"type", "Button"}}}},
          {"children", {{{"name", "Swatch"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}}}}};
}

// The objects world with a depth manager, a sketch camera, a horizon node, an extra
// object that takes depth colouring, and a row of three colour buttons for two colours.
struct DepthWorld : ObjectsWorld {
  // References tie the scene together: "#depth/DepthManager" names the component of that type on
  // the node with id depth. The tree is not placed by a test but listed in
  // OtherGameObjectWithDepth, which is how the manager comes to colour it.
  DepthWorld()
      : ObjectsWorld(json::object(),
                     {{{"id", "sketch"}, {"name", "Sketch Camera"}, {"components", {{{"type", "Camera"}}}}},
                      {{"id", "horizonNode"}, {"name", "Horizon Node"}},
                      {{"id", "tree"}, {"name", "Tree"},
                       {"components", {{{"type", "MeshRenderer"}, {"mesh", "mesh:cube"}, {"materials", {"material:Clay"}}},
                                       {{"type", "ViewOptions"}, {"createFluchtpunkte", false}}}}},
                      {{"id", "depth"}, {"name", "Depth"},
                       {"components",
                        {{{"type", "DepthManager"}, {"myCamera", "#cam/Camera"}, {"sketchCamera", "#sketch/Camera"},
                          {"horizonGameObject", "#horizonNode"}, {"OtherGameObjectWithDepth", {"#tree"}}},
                         {{"type", "SetDepthColors"}, {"depthManager", "#depth/DepthManager"},
                          {"buttons", {"#b0/Button", "#b1/Button", "#b2/Button"}},
                          {"colors", {{1, 0, 0, 1}, {0, 1, 0, 1}}}}}}},
                      {{"name", "Canvas"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
                       {"children", {button("b0"), button("b1"), button("b2")}}}}) {}
  DepthManager& depth() { return *tw->find("Depth")->getComponent<DepthManager>(); }
  Camera& camera() { return *tw->find("Main Camera")->getComponent<Camera>(); }
  // The tree carries its MeshRenderer on the node itself, so its first material is read directly;
  // placed objects go through ObjectsWorld::solidMat instead.
  static MaterialRef mat(Node* n) { return n->getComponent<MeshRenderer>()->material(0); }
};

// Depth colouring on and off: the four properties on every placed object and on the
// extra nodes; off sends strength 0 but keeps the values, and the background returns.
TEST(Depth, OnTintsEveryObjectAndTheBackgroundOffKeepsTheValues) {
  DepthWorld w;
  Node* box = w.placeNow("Box", {0, 0, 3});
  Node* sphere = w.placeNow("Sphere", {2, 0, 8});
  Node* tree = w.tw->find("Tree");
  DepthManager& d = w.depth();
  // Both ends are set while colouring is still off, so the toggle below has to push stored values
  // to the materials. The comma in "2,5" is a decimal separator and gives 2.5, not 25 or 2.
  d.SetFromValue("20");
  d.SetToValue("2,5");
  d.SetDepthColor({0.2f, 0.3f, 0.9f, 1});
  d.ToggleUseDepth();
  ASSERT_TRUE(d.useDepth);
  for (Node* n : {box, sphere, tree}) {
    MaterialRef m = n == tree ? DepthWorld::mat(n) : ObjectsWorld::solidMat(n);
    ASSERT_TRUE(m) << n->name();
    EXPECT_FLOAT_EQ(m->getFloat("depthFrom"), 20) << n->name();
    EXPECT_FLOAT_EQ(m->getFloat("depthTo"), 2.5f) << n->name();
    EXPECT_FLOAT_EQ(m->getFloat("_depthStrength"), 1) << n->name();
    EXPECT_EQ(m->getColor("_depthColor"), Color(0.2f, 0.3f, 0.9f, 1)) << n->name();
  }
  EXPECT_EQ(w.camera().backgroundColor, Color(0.2f, 0.3f, 0.9f, 1));
  d.ToggleUseDepth();
  for (Node* n : {box, sphere, tree}) {
    MaterialRef m = n == tree ? DepthWorld::mat(n) : ObjectsWorld::solidMat(n);
    EXPECT_FLOAT_EQ(m->getFloat("_depthStrength"), 0) << n->name();
    EXPECT_FLOAT_EQ(m->getFloat("depthFrom"), 20) << n->name();
    EXPECT_EQ(m->getColor("_depthColor"), Color(0.2f, 0.3f, 0.9f, 1)) << n->name();
  }
  EXPECT_EQ(w.camera().backgroundColor, Color(1, 1, 1, 1)) << "the white background is back";
  // The manager's own range must survive as well, because switching colouring on applies it to the
  // materials again.
  EXPECT_FLOAT_EQ(d.from, 20);
  EXPECT_FLOAT_EQ(d.to, 2.5f);
}

TEST(Depth, ATextThatIsNoNumberKeepsTheValueAndReappliesNothing) {
  DepthWorld w;
  Node* box = w.placeNow("Box", {0, 0, 3});
  DepthManager& d = w.depth();
  d.ToggleUseDepth();
  // 99 differs from the manager's 15, so the value read at the end tells the two cases apart.
  ObjectsWorld::solidMat(box)->setFloat("depthFrom", 99);  // would be overwritten by a re-apply
  // Empty input, letters, a number with a trailing unit and a word some float parsers accept as
  // infinity: a text must be wholly numeric and finite to be taken.
  for (const char* bad : {"", "abc", "12m", "inf"}) {
    d.SetFromValue(bad);
    d.SetToValue(bad);
  }
  EXPECT_FLOAT_EQ(d.from, 15);
  EXPECT_FLOAT_EQ(d.to, 1);
  EXPECT_FLOAT_EQ(ObjectsWorld::solidMat(box)->getFloat("depthFrom"), 99);
  // Four texts through two setters make 4 * 2 = 8 warnings, one for each refused call.
  EXPECT_EQ(w.tw.warnings("is not a number"), 8u);
}

TEST(Depth, SwitchesShowTheSketchCameraAndTheHorizon) {
  DepthWorld w;
  DepthManager& d = w.depth();
  // After Init both aids are hidden, which gives the switches below a known start: one call shows,
  // the next one hides.
  d.Init(w.camera().refAs<Camera>());
  EXPECT_FALSE(w.tw->find("Sketch Camera")->activeSelf());
  EXPECT_FALSE(w.tw->find("Horizon Node")->activeSelf());
  d.ToggleShowPerspektiveLines();
  EXPECT_TRUE(w.tw->find("Sketch Camera")->activeSelf());
  d.ToggleShowHorizon();
  EXPECT_TRUE(w.tw->find("Horizon Node")->activeSelf());
  d.ToggleShowHorizon();
  EXPECT_FALSE(w.tw->find("Horizon Node")->activeSelf());
  EXPECT_TRUE(w.tw.world().log().contains("Init"));
}

// Each button shows its colour and sets it; a button beyond the colours gets neither.
TEST(Depth, ColourButtonsShowAndSetTheirColours) {
  DepthWorld w;
  auto swatch = [&](const char* b) { return w.tw->find(std::string(b) + "/Swatch")->getComponent<UiImage>()->color; };
  EXPECT_EQ(swatch("Canvas/b0"), Color(1, 0, 0, 1));
  EXPECT_EQ(swatch("Canvas/b1"), Color(0, 1, 0, 1));
  EXPECT_EQ(swatch("Canvas/b2"), Color(1, 1, 1, 1));
  // Green set by b1 is the marker for the next click: b2 has no colour at its index 2, so
  // DepthColor has to stay green.
  w.tw->find("Canvas/b1")->getComponent<Button>()->onClick.invoke();
  EXPECT_EQ(w.depth().DepthColor, Color(0, 1, 0, 1));
  w.tw->find("Canvas/b2")->getComponent<Button>()->onClick.invoke();
  EXPECT_EQ(w.depth().DepthColor, Color(0, 1, 0, 1));
}

}  // namespace
}  // namespace fp::test
