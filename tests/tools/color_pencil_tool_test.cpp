// The colour pencil held by a simulated hand: its trigger colours the object its ray
// hits on that object's own material instances only, picks on the palette in the other
// hand, and ignores the palette layer without a palette; and the single-hand colour tool.
#include <gtest/gtest.h>

#include "tests/tools/colouring_test_support.h"
#include "tools/texture_pick.h"

namespace fp::test {
namespace {

// Every test here builds a fresh world, takes the tool into the left hand, puts a target on its
// ray or turns the hand towards a palette surface, and only then pulls the trigger. Results are
// read from the material a renderer really draws, from the tool's own state and from the log,
// whose counts add up over the life of one world. A press leaves the trigger held, so a test must
// release it before pressing again. The two-hand pencil gets its colour from the palette in the
// right hand, while the single-hand tool carries its own colour and sets its palette down in the
// scene.
TEST(ColorPencilTool, TheTriggerColoursTheObjectTheRayHitsOnItsOwnMaterialOnly) {
  ColouringWorld w;
  ColorPencilTool& pencil = w.holdPencil();
  Node* hit = w.box("Hit box", ColouringWorld::ahead(pencil, 1.5f));
  Node* other = w.box("Other box", {3, 0.5f, 4});
  // Both boxes start from the one Default material; each draws its own instance of it.
  MaterialRef shared = w.tw->service<RenderService>()->assets().material(AssetRef{"material", "Default"});
  ASSERT_TRUE(shared);
  const Color sharedBefore = shared->getColor("_albedoColor");
  // The boxes must draw different instances before the press; if they shared one, the later check
  // on the other box would say nothing about whether the pencil copied a material.
  ASSERT_NE(ColouringWorld::renderer(hit).drawMaterials().at(0), ColouringWorld::renderer(other).drawMaterials().at(0));

  w.palette()->SetColor(colors::blue);
  // The palette passes its colour on to the pencil at once, with no frame between. The checks
  // after the press rely on this colour having arrived.
  ASSERT_EQ(pencil.color, colors::blue);
  w.press(XrHand::Left, XrControl::Trigger);

  EXPECT_EQ(ColouringWorld::albedo(hit), colors::blue);
  EXPECT_TRUE(ColouringWorld::renderer(hit).hasOwnMaterial(0));
  EXPECT_NE(ColouringWorld::renderer(hit).drawMaterials().at(0), shared);
  // The colour is kept in two places, the drawn material and the object's ViewOptions, and a press
  // has to leave them equal.
  EXPECT_EQ(hit->getComponent<ViewOptions>()->GetColor(), colors::blue);
  EXPECT_EQ(ColouringWorld::albedo(other), sharedBefore) << "another object with the same material is unchanged";
  EXPECT_EQ(shared->getColor("_albedoColor"), sharedBefore) << "the shared material is untouched";
  EXPECT_TRUE(pencil.coloringActive);
  EXPECT_EQ(w.tw.log().count("ColorTool"), 1u);
  EXPECT_EQ(w.tw.log().count("hit"), 1u);
  EXPECT_EQ(w.tw.log().count("color"), 1u);

  // Released and pressed again with another colour: the same box takes it.
  w.release(XrHand::Left, XrControl::Trigger);
  w.palette()->SetColor(colors::red);
  w.press(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(ColouringWorld::albedo(hit), colors::red);
  // Compared with the colour read before the first press, so a change leaking out of either of the
  // two presses would show.
  EXPECT_EQ(ColouringWorld::albedo(other), sharedBefore);
}

// Traces the undo steps: white, blue, red, then red again. The third press adds no step, so the
// first Undo goes from red to blue; had it been recorded, that Undo would have ended on red.
TEST(ColorPencilTool, UndoTakesBackTheColourThePencilGave) {
  ColouringWorld w;
  ColorPencilTool& pencil = w.holdPencil();
  Node* box = w.box("Box", ColouringWorld::ahead(pencil, 1.5f));
  // The last Undo is expected to end on white, so the template's starting colour is pinned here
  // first.
  ASSERT_EQ(ColouringWorld::albedo(box), colors::white);
  w.palette()->SetColor(colors::blue);
  w.press(XrHand::Left, XrControl::Trigger);
  w.release(XrHand::Left, XrControl::Trigger);
  w.palette()->SetColor(colors::red);
  w.press(XrHand::Left, XrControl::Trigger);
  w.release(XrHand::Left, XrControl::Trigger);
  // The same colour again is no new step.
  w.press(XrHand::Left, XrControl::Trigger);
  ASSERT_EQ(ColouringWorld::albedo(box), colors::red);

  ASSERT_TRUE(w.objects().Undo());
  EXPECT_EQ(ColouringWorld::albedo(box), colors::blue);
  EXPECT_EQ(box->getComponent<ViewOptions>()->GetColor(), colors::blue);
  ASSERT_TRUE(w.objects().Undo());
  EXPECT_EQ(ColouringWorld::albedo(box), colors::white);
}

// The boxes are instantiated straight through the world, not through the object manager, so
// placing one leaves nothing to undo. The final Undo can therefore return false only if the
// colouring was not recorded either.
TEST(ColorPencilTool, WithoutAnObjectManagerThePencilStillColours) {
  ColouringWorld w;
  ColorPencilTool& pencil = w.holdPencil();
  Node* box = w.box("Box", ColouringWorld::ahead(pencil, 1.5f));
  // The pencil is already held when the tag goes, so the manager has to be out of reach at the
  // press itself and not only when the tool starts.
  w.tw->find("Managers")->setTag("Untagged");  // no managers node to find
  w.palette()->SetColor(colors::green);
  w.press(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(ColouringWorld::albedo(box), colors::green);
  EXPECT_FALSE(w.objects().Undo()) << "nothing went through the manager";
}

TEST(ColorPencilTool, NothingAheadColoursNothing) {
  ColouringWorld w;
  ColorPencilTool& pencil = w.holdPencil();
  // Well off to the side of the forward-pointing left hand, so the ray passes it by.
  Node* box = w.box("Box", {3, 0.5f, 4});
  w.press(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(w.tw.log().count("nohit"), 1u);
  EXPECT_EQ(w.tw.log().count("color"), 0u);
  EXPECT_EQ(ColouringWorld::albedo(box), colors::white);
  EXPECT_FALSE(pencil.lineRenderer->enabled());
  EXPECT_FALSE(pencil.HitReticle->activeSelf());
  // The flag follows the trigger and not the result of the cast: it is set even though the ray met
  // nothing.
  EXPECT_TRUE(pencil.coloringActive);
}

// The node is on the objects layer and has a collider, so the ray does hit it. What it lacks is
// ViewOptions, and without that the pencil must not even make the node a material of its own.
TEST(ColorPencilTool, AHitWithoutViewOptionsColoursNothing) {
  ColouringWorld w;
  ColorPencilTool& pencil = w.holdPencil();
  Node* plain = w.tw->createNode("Plain");
  plain->setLayer(layers::Objects);
  plain->setPosition(ColouringWorld::ahead(pencil, 1.5f));
  plain->addComponent<MeshRenderer>();
  plain->addComponent<BoxCollider>();
  w.tw.step();
  w.press(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(w.tw.log().count("hit"), 1u);
  EXPECT_FALSE(plain->getComponent<MeshRenderer>()->hasOwnMaterial(0));
}

TEST(ColorPencilTool, PointingAtThePalettesStripKeepsSaturationAndValue) {
  ColouringWorld w;
  ColorPencilTool& pencil = w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  // A saturation and value away from 0 and 1 make it visible if a hue pick resets them; only the
  // hue may move, from 0.1 to 0.75.
  p->SetColor(hsvToRgb(0.1f, 0.6f, 0.7f));
  Node* strip = p->huePalette->node();
  // The strip's height runs from -0.5 to 0.5 in local units and its hue from 0 to 1, so local y
  // 0.25 gives 0.25 + 0.5 = 0.75.
  aimHandAt(w, XrHand::Left, strip->transformPoint({0, 0.25f, 0}));  // hue 0.75
  w.press(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(w.tw.log().count("newHue"), 1u);
  const Hsv hsv = rgbToHsv(pencil.color);
  // Hue is a circle, so the distance is taken the short way round: 0.99 and 0.01 are 0.02 apart,
  // not 0.98.
  EXPECT_LT(hueDistance(hsv.h, 0.75f), 0.01f) << hsv.h;
  EXPECT_NEAR(hsv.s, 0.6f, 1e-3f);
  EXPECT_NEAR(hsv.v, 0.7f, 1e-3f);
  // The pick has to end with the palette, the pencil and the pencil's tip all on the same colour.
  EXPECT_EQ(pencil.color, p->color);
  EXPECT_EQ(ColouringWorld::albedo(pencil.PencilTip->node()), pencil.color);
}

TEST(ColorPencilTool, PointingAtThePalettesSquareTakesThePixelExactly) {
  ColouringWorld w;
  ColorPencilTool& pencil = w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  p->SetColor(hsvToRgb(0.4f, 1, 1));
  Node* square = p->saturationValuePalette->node();
  aimHandAt(w, XrHand::Left, square->transformPoint({0.2f, -0.1f, 0}));
  // What the pencil's ray meets there, and the pixel under it.
  const auto hit = pencil.cast();
  ASSERT_TRUE(hit);
  ASSERT_EQ(hit->node, square);
  // Read before the press, from the square as it is when the ray meets it, so the expected colour
  // does not depend on what the pick changes.
  const Color pixel = texelAt(p->saturationValueTexture()->image(), hit->textureCoord);
  w.press(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(w.tw.log().count("newColor"), 1u);
  EXPECT_EQ(pencil.color, pixel);
  // Local (0.2, -0.1) is texture coordinate (0.7, 0.4). Across the square runs the value and up it
  // the saturation, hence saturation 0.4 and value 0.7 at the square's hue of 0.4.
  EXPECT_TRUE(sameColor(pixel, hsvToRgb(0.4f, 0.4f, 0.7f), 0.01f));
}

TEST(ColorPencilTool, WithoutAPaletteThePaletteLayerIsIgnored) {
  ColouringWorld w;
  ColorPencilTool& pencil = w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  Node* square = p->saturationValuePalette->node();
  aimHandAt(w, XrHand::Left, square->transformPoint({0.2f, 0.2f, 0}));
  // Only the pencil's reference is dropped. The palette itself stays in the other hand, so its
  // square is still there for the ray to hit.
  pencil.palette.reset();
  const Color before = pencil.color;
  const Color squareBefore = ColouringWorld::albedo(square);
  w.press(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(w.tw.log().count("hit"), 1u);
  EXPECT_EQ(w.tw.log().count("color"), 0u) << "a palette surface is not coloured";
  EXPECT_EQ(pencil.color, before);
  EXPECT_EQ(ColouringWorld::albedo(square), squareBefore);
}

// The single-hand tool: its palette set down in front of the hand.
struct ColorToolWorld : ColouringWorld {
  // Stays null if the hand holds something else. An EXPECT in the constructor records that but
  // does not stop the test, which is why the tests assert on the pointer again before using it.
  ColorTool* tool = nullptr;
  ColorToolWorld() {
    left().ActivateTool(tmpl("ColorTool"));
    tw.step();
    tool = dynamic_cast<ColorTool*>(left().heldTool());
    EXPECT_NE(tool, nullptr);
  }
};

TEST(ColorTool, ItsPaletteStandsInTheSceneAndGoesWithTheTool) {
  ColorToolWorld w;
  ASSERT_NE(w.tool, nullptr);
  Ref<Node> palette = w.tool->Palette;
  ASSERT_TRUE(palette);
  EXPECT_FALSE(w.tool->node()->isAncestorOf(palette.get())) << "set down, so the tool's ray can reach it";
  EXPECT_EQ(w.right().heldTool(), nullptr) << "no companion";
  w.left().DeActivateTool();
  // The palette's removal is looked at one frame after the tool is put away; the reference then
  // reads as empty because its node is gone.
  w.tw.step();
  EXPECT_FALSE(palette);
}

// Unlike with the two-hand pencil, a pick on the strip changes only the hue shown in the square.
// The tool's colour and its tip follow when a pixel of the square is picked.
TEST(ColorTool, TheHueStripOffersANewHueButLeavesTheTipColour) {
  ColorToolWorld w;
  ASSERT_NE(w.tool, nullptr);
  w.tool->SetColor(colors::red);
  Node* strip = w.tool->huePalette->node();
  aimHandAt(w, XrHand::Left, strip->transformPoint({0, 0.1f, 0}));  // hue 0.6
  w.press(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(w.tool->color, colors::red);
  EXPECT_EQ(ColouringWorld::albedo(w.tool->PencilTip->node()), colors::red);
  EXPECT_LT(hueDistance(w.tool->shownHue(), 0.6f), 0.01f) << "the square shows the new hue";
  w.release(XrHand::Left, XrControl::Trigger);

  // The square then sets the colour.
  Node* square = w.tool->saturationValuePalette->node();
  // Local (0.4, 0.4) is texture coordinate (0.9, 0.9), so saturation and value both come out near
  // 0.9, above the 0.85 checked below.
  aimHandAt(w, XrHand::Left, square->transformPoint({0.4f, 0.4f, 0}));
  w.press(XrHand::Left, XrControl::Trigger);
  const Hsv hsv = rgbToHsv(w.tool->color);
  EXPECT_LT(hueDistance(hsv.h, 0.6f), 0.01f);
  EXPECT_GT(hsv.s, 0.85f);
  EXPECT_GT(hsv.v, 0.85f);
  EXPECT_EQ(ColouringWorld::albedo(w.tool->PencilTip->node()), w.tool->color);
  EXPECT_TRUE(w.tool->coloringActive);
}

TEST(ColorTool, ItsTriggerColoursTheObjectItsRayHits) {
  ColorToolWorld w;
  ASSERT_NE(w.tool, nullptr);
  // The colour is set on the tool itself, as there is no palette in the other hand to supply it.
  w.tool->SetColor(colors::magenta);
  Node* box = w.box("Box", ColouringWorld::ahead(*w.tool, 1.5f));
  Node* other = w.box("Other", {3, 0.5f, 4});
  w.press(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(ColouringWorld::albedo(box), colors::magenta);
  EXPECT_EQ(ColouringWorld::albedo(other), colors::white);
  EXPECT_TRUE(w.audio().played.empty()) << "no sound";
  ASSERT_TRUE(w.objects().Undo());
  EXPECT_EQ(ColouringWorld::albedo(box), colors::white) << "Undo takes the colour back";
}

}  // namespace
}  // namespace fp::test
