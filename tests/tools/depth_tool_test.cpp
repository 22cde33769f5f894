// The depth tool: its palette is drawn and picked on like the colour palette, the two
// markers' colours reach the gradient material when the tool starts (and only then), and
// its trigger only marks it as used.
#include <gtest/gtest.h>

#include "platform/xr/interactable.h"
#include "tests/tools/placement_test_support.h"
#include "tools/depth_tool.h"

namespace fp::test {
namespace {

// Reads the colour a marker is really drawn with, which is what the tool is expected to have
// copied into its gradient at its start. The tests hold the tool in the right hand and check that
// copy, the trigger, picks on its palette and the selection of an object. Palette picks are made
// with built hits, so they need no aiming.
Color markerColour(Node* marker) {
  return marker->getComponent<MeshRenderer>()->drawMaterials().at(0)->getColor("_albedoColor");
}

TEST(DepthTool, TheMarkersColoursReachTheGradientWhenTheToolStarts) {
  PlacementWorld w;
  auto* tool = w.hold<DepthTool>(w.right(), "DepthTool");
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(tool->Color0Object && tool->Color1Object);
  const Color near = markerColour(tool->Color0Object.get()), far = markerColour(tool->Color1Object.get());
  // With equal colours, a tool that swapped the two markers would still pass.
  ASSERT_NE(near, far);
  EXPECT_EQ(tool->color0, near);
  EXPECT_EQ(tool->color1, far);
  ASSERT_TRUE(tool->gradient);
  EXPECT_EQ(tool->gradient->getVector("_color0"), near);
  EXPECT_EQ(tool->gradient->getVector("_color1"), far);

  // A marker recoloured later changes nothing until the tool is made again.
  tool->Color0Object->getComponent<MeshRenderer>()->material(0)->setColor("_albedoColor", colors::green);
  // A whole frame passes, so a tool that copied the markers every frame would turn the gradient
  // green here.
  w.tw.step();
  EXPECT_EQ(tool->gradient->getVector("_color0"), near);
  auto* again = w.hold<DepthTool>(w.right(), "DepthTool");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->gradient->getVector("_color0"), near) << "a new tool reads its own new markers";
}

TEST(DepthTool, TheTriggerOnlyMarksTheToolAsUsed) {
  PlacementWorld w;
  auto* tool = w.hold<DepthTool>(w.right(), "DepthTool");
  ASSERT_NE(tool, nullptr);
  Node* box = w.box("Box", ColouringWorld::ahead(*tool, 1.f));
  // Gives the box a colour of its own, so that taking it over would show in the tool's colour.
  box->getComponent<ViewOptions>()->SetColor(colors::blue);
  const Color before = tool->color;
  EXPECT_FALSE(tool->colorPickingActive);
  w.trigger(XrHand::Right, true);
  w.trigger(XrHand::Right, false);
  // Read after the release: the mark stays set once the trigger has been used.
  EXPECT_TRUE(tool->colorPickingActive);
  EXPECT_EQ(tool->color, before) << "no colour is taken from the object it points at";
  EXPECT_TRUE(w.audio().played.empty());
}

TEST(DepthTool, ItsPaletteIsPickedOnLikeTheColourPalette) {
  PlacementWorld w;
  auto* tool = w.hold<DepthTool>(w.right(), "DepthTool");
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(tool->saturationValueTexture() && tool->hueTexture());
  tool->SetColor(colors::red);
  const Color picked = tool->PaletteHit(ColouringWorld::hitAt(tool->saturationValuePalette->node(), {1, 1}));
  EXPECT_EQ(w.tw.log().count("newColor"), 1u);
  EXPECT_EQ(picked, tool->color);
  // Coordinate 0.5 up the strip is hue 0.5. The hue can be read back only because the colour at
  // this point is not a grey, which has none.
  const Color hue = tool->PaletteHit(ColouringWorld::hitAt(tool->huePalette->node(), {0.5f, 0.5f}));
  EXPECT_EQ(w.tw.log().count("newHue"), 1u);
  EXPECT_NEAR(rgbToHsv(hue).h, 0.5f, 0.01f);
}

TEST(DepthTool, OpenPaletteRemembersTheSelectedObjectAndPickColorCastsOnce) {
  PlacementWorld w;
  auto* tool = w.hold<DepthTool>(w.right(), "DepthTool");
  ASSERT_NE(tool, nullptr);
  Node* box = w.box("Box", ColouringWorld::ahead(*tool, 1.f));
  InteractionEvent e;
  auto* grab = box->getComponent<XRBaseInteractable>();
  ASSERT_NE(grab, nullptr);
  e.interactable = grab->refAs<XRBaseInteractable>();
  tool->OpenPalette(e);
  // Opening for the same object a second time must keep it selected, not toggle it off.
  tool->OpenPalette(e);
  EXPECT_EQ(tool->currentObject.get(), box);
  tool->PickColor();
  // The text is matched as the tool logs it, so the two spellings have to change together.
  EXPECT_EQ(w.tw.log().count("PcikCOlor"), 1u);
  EXPECT_EQ(w.tw.log().count("hit"), 1u);
}

}  // namespace
}  // namespace fp::test
