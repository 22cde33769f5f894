/*
 * Checks how an object shows that it is pointed at or selected, and how materials are swapped by
 * index or by role. `pointerThing` describes a node that `ObjectsWorld` builds, and the tests call
 * its components directly and read the result from the renderer. The pointer events must come in
 * the order enter, click, exit, since the click decides whether the exit takes the active look
 * away.
 */
#include <gtest/gtest.h>

#include "objects/change_materials.h"
#include "objects/interactable_object.h"
#include "objects/line_3d.h"
#include "platform/core/colors.h"
#include "tests/objects/objects_test_support.h"

namespace fp::test {
namespace {

// The ids tie the parts together: "#thingSketch" refers to the child node, "#thing/MeshRenderer"
// to a component of the node itself.
nlohmann::json pointerThing() {
  return {{"id", "thing"},
          {"name", "Thing"},
          {"components",
           {{{"type", "MeshRenderer"}, {"mesh", "mesh:cube"}, {"materials", {"material:Highlight"}}},
            {{"type", "InteractableObject"}, {"SketchObject", "#thingSketch"}},
            {{"type", "ChangeMaterials"}, {"materials", {"material:Default", "material:Glass"}}, {"meshRenderer", "#thing/MeshRenderer"}}}},
          {"children", {{{"id", "thingSketch"}, {"name", "Sketch"}}}}};
}

TEST(InteractableObject, PointerShowsTheActiveLookAndTellsTheManager) {
  ObjectsWorld ow(nlohmann::json::object(), nlohmann::json::array({pointerThing()}));
  Node* thing = ow.tw->find("Thing");
  auto* io = thing->getComponent<InteractableObject>();
  auto mat = thing->getComponent<MeshRenderer>()->material(0);
  EXPECT_FALSE(ow.tw->find("Thing/Sketch")->activeSelf());  // hidden when it starts
  PointerEvent e;
  io->onPointerEnter(e);
  // Entering also reports the object to the manager; leaving clears that again, even while the
  // object stays selected.
  EXPECT_EQ(ow.manager().objectUnderMousepointer.get(), thing);
  EXPECT_FLOAT_EQ(mat->getFloat("SelectionAmount"), 1);
  io->onPointerClick(e);
  io->onPointerExit(e);  // clicked: the look stays
  EXPECT_FLOAT_EQ(mat->getFloat("SelectionAmount"), 1);
  EXPECT_FALSE(ow.manager().objectUnderMousepointer);
  // After a click, this call is what takes the look back to 0.
  io->UnselectMe();
  EXPECT_FLOAT_EQ(mat->getFloat("SelectionAmount"), 0);
  io->SetColor(colors::red);
  EXPECT_EQ(mat->getColor("AlbedoColor"), colors::red);
}

TEST(ChangeMaterials, AnIndexBeyondTheListChangesNothing) {
  ObjectsWorld ow(nlohmann::json::object(), nlohmann::json::array({pointerThing()}));
  Node* thing = ow.tw->find("Thing");
  auto* cm = thing->getComponent<ChangeMaterials>();
  auto* r = thing->getComponent<MeshRenderer>();
  cm->SetMaterial(1);
  EXPECT_EQ(r->materials[0].name, "Glass");
  // The list has two materials, so 2 is just past its end. Both bad indices must leave Glass from
  // the call before.
  cm->SetMaterial(2);
  cm->SetMaterial(-1);
  EXPECT_EQ(r->materials[0].name, "Glass");
}

TEST(Line3D, SwitchesBetweenItsTwoMaterials) {
  ObjectsWorld ow;
  Node* line = ow.placeNow("Line3D", {0, 1, 0});
  auto* l = line->getComponent<Line3D>();
  auto* r = line->getComponent<LineRenderer>();
  // Selected and default are both set explicitly, so the second check proves the way back.
  l->SetMaterialAsSelected();
  EXPECT_EQ(r->materials[0].name, "Highlight");
  l->SetMaterialAsDefault();
  EXPECT_EQ(r->materials[0].name, "Line");
}

}  // namespace
}  // namespace fp::test
