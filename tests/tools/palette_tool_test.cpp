// The palette in the other hand: the colour picked on its saturation-value square and
// on its hue strip at known texture coordinates (the edges 0 and 1 among them), the
// square redrawn for each new hue, greys that stay grey, and the pencil's tip following
// every palette colour.
#include <gtest/gtest.h>

#include "tests/tools/colouring_test_support.h"
#include "tools/texture_pick.h"

namespace fp::test {
namespace {

// Picks colours through PaletteHit, with hits built by hitAt or found by a real ray, and through
// the right trigger, which samples objects and pictures ahead of the palette. A hit on the square
// sets saturation and value and keeps the hue; a hit on the strip does the reverse. The palette's
// colour then travels through ColorChanged to the pencil's tip. The hue is also held apart from
// the colour, because a grey cannot carry one. Tests call holdPencil first, since the palette
// arrives as the pencil's companion in the other hand.
Node* squareOf(PaletteTool& p) { return p.saturationValuePalette->node(); }
Node* stripOf(PaletteTool& p) { return p.huePalette->node(); }

// The axes cross over: uv.x gives the value and uv.y the saturation. Pixel i stands for i / 256,
// so the far edge gives 255/256 and not 1. For example, (0.25, 0.75) picks pixel (64, 192): value
// 64/256, saturation 192/256.
struct SquareCase {
  float hue;      // the palette's hue
  Vec2 uv;        // where the square is hit
  float s, v;     // the saturation and value of the pixel picked there
};

// A texture coordinate t picks pixel floor(t * 256), and 1 picks the last one (255).
const SquareCase kSquareCases[] = {
    {0.0f, {1, 1}, 255 / 256.f, 255 / 256.f},
    {0.0f, {0, 0}, 0, 0},
    {0.0f, {1, 0}, 0, 255 / 256.f},
    {0.0f, {0, 1}, 255 / 256.f, 0},
    {1 / 3.f, {0.5f, 1}, 255 / 256.f, 128 / 256.f},
    {2 / 3.f, {1, 0.5f}, 128 / 256.f, 255 / 256.f},
    {0.5f, {0.25f, 0.75f}, 192 / 256.f, 64 / 256.f},
    {0.9f, {0.999f, 0.001f}, 0, 255 / 256.f},
    {1 / 6.f, {0.75f, 0.25f}, 64 / 256.f, 192 / 256.f},
};

TEST(PaletteTool, TheSquarePicksThePixelOfItsHueAtTheHitsTextureCoordinates) {
  ColouringWorld w;
  w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  for (const SquareCase& c : kSquareCases) {
    SCOPED_TRACE(::testing::Message() << "hue " << c.hue << " at (" << c.uv.x << ", " << c.uv.y << ")");
    // A full-strength colour gives the palette the row's hue before the pick, which supplies only
    // saturation and value.
    p->SetColor(hsvToRgb(c.hue, 1, 1));
    const Color picked = p->PaletteHit(ColouringWorld::hitAt(squareOf(*p), c.uv));
    EXPECT_TRUE(sameColor(picked, hsvToRgb(c.hue, c.s, c.v)));
    EXPECT_EQ(picked, p->color) << "the pick is the palette's colour now";
    // The row with hue 0.9 picks saturation 0, a grey that converts back to hue 0, so 0.9 can only
    // come from the hue the palette remembers.
    EXPECT_NEAR(p->shownHue(), c.hue, 1e-4f) << "picking on the square keeps its hue";
    // The reticle's local position is measured from the middle of the square, from -0.5 to 0.5.
    // Value 64/256 puts it at x = -0.25 and saturation 192/256 at y = 0.25.
    const Vec3 r = p->ValSatReticle->localPosition();
    EXPECT_NEAR(r.x, c.v - 0.5f, 0.01f);
    if (c.v > 0) {
      EXPECT_NEAR(r.y, c.s - 0.5f, 0.01f) << "black has no saturation to show";
    }
  }
  // SetColor ran once per row as well, so this count also shows that only picks write the entry.
  EXPECT_EQ(w.tw.log().count("newColor"), std::size(kSquareCases));
}

// Only the height of the hit matters, because the strip has the same hue across its width.
struct StripCase {
  float v;    // where the strip is hit
  float hue;  // the hue of the pixel picked there
};

// 0.8 * 256 = 204.8 picks row 204; the top edge picks the last row, 255, so it stays just short of
// wrapping round to red.
const StripCase kStripCases[] = {{0, 0}, {0.25f, 64 / 256.f}, {0.5f, 128 / 256.f}, {0.8f, 204 / 256.f}, {1, 255 / 256.f}};

// Every row starts again from the same colour, so one pick cannot affect the next. Its saturation
// and value are above zero, which lets the new hue be read back from the picked colour.
TEST(PaletteTool, TheHueStripChangesOnlyTheHueAndRedrawsTheSquare) {
  ColouringWorld w;
  w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  for (const StripCase& c : kStripCases) {
    SCOPED_TRACE(::testing::Message() << "strip at v = " << c.v);
    const Color before = hsvToRgb(0.6f, 0.5f, 0.8f);
    p->SetColor(before);
    const Color picked = p->PaletteHit(ColouringWorld::hitAt(stripOf(*p), {0.3f, c.v}));
    const Hsv hsv = rgbToHsv(picked);
    EXPECT_LT(hueDistance(hsv.h, c.hue), 0.002f) << "hue " << hsv.h;
    EXPECT_NEAR(hsv.s, 0.5f, 1e-4f) << "saturation kept";
    EXPECT_NEAR(hsv.v, 0.8f, 1e-4f) << "value kept";
    EXPECT_EQ(picked.a, 1.0f);
    EXPECT_LT(hueDistance(p->shownHue(), c.hue), 0.002f);
    // The square now offers the new hue: its top-right pixel is that hue at full strength.
    const Color corner = texel(p->saturationValueTexture()->image(), 255, 255);
    EXPECT_LT(hueDistance(rgbToHsv(corner).h, c.hue), 0.005f);
    // Hue 0 sits at the strip's lower end, y = -0.5. A hit at 0.8 gives hue 204/256, about 0.797,
    // and so y of about 0.297.
    EXPECT_NEAR(p->HueReticle->localPosition().y, p->shownHue() - 0.5f, 1e-4f);
  }
  // SetColor moved the hue back to 0.6 in each row without adding an entry; only hits on the strip
  // are counted.
  EXPECT_EQ(w.tw.log().count("newHue"), std::size(kStripCases));
}

// Reads the strip's pixels directly: row y must hold hue y / 256, the rule the expected hues of
// the strip hits rest on.
TEST(PaletteTool, TheHueStripRunsUpwardsAtFullSaturationAndValue) {
  ColouringWorld w;
  w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  const Image& strip = p->hueTexture()->image();
  ASSERT_EQ(strip.width, 256);
  ASSERT_EQ(strip.height, 256);
  for (int y : {0, 64, 128, 200, 255})
    for (int x : {0, 255}) {
      const Hsv hsv = rgbToHsv(texel(strip, x, y));
      EXPECT_LT(hueDistance(hsv.h, y / 256.f), 0.002f) << x << ", " << y;
      EXPECT_NEAR(hsv.s, 1, 1e-4f);
      EXPECT_NEAR(hsv.v, 1, 1e-4f);
    }
  EXPECT_TRUE(p->huePaletteMaterial);
  // With an instance of its own, giving the strip its texture does not alter a material shared
  // with other renderers.
  EXPECT_TRUE(p->huePalette->hasOwnMaterial()) << "the strip draws the renderer's own material instance";
  EXPECT_EQ(mainTexture(*p->huePaletteMaterial), p->hueTexture());
}

// At saturation 0 every hue gives the same red, green and blue, so the picked colour cannot show
// that the strip was hit. The shown hue and the redrawn square have to: 0.5 picks row 128, hue
// 128/256.
TEST(PaletteTool, AGreyStaysGreyOnANewHueAndTheSquareShowsThatHue) {
  ColouringWorld w;
  w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  p->SetColor({0.5f, 0.5f, 0.5f, 1});
  const Color picked = p->PaletteHit(ColouringWorld::hitAt(stripOf(*p), {0.5f, 0.5f}));
  EXPECT_TRUE(sameColor(picked, {0.5f, 0.5f, 0.5f, 1}, 1e-4f));
  EXPECT_NEAR(p->shownHue(), 0.5f, 0.002f);
  const Hsv corner = rgbToHsv(texel(p->saturationValueTexture()->image(), 255, 255));
  EXPECT_NEAR(corner.h, 0.5f, 0.005f) << "the square was redrawn for the new hue";
}

TEST(PaletteTool, ARealRayOnTheSquareGivesThePixelUnderIt) {
  ColouringWorld w;
  w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  p->SetColor(hsvToRgb(0.25f, 1, 1));
  // rayAt takes an offset from the square's middle, so 0.5 is added to get the texture
  // coordinates.
  auto hit = w.rayAt(squareOf(*p), {0.3f, 0.2f});  // texture coordinates (0.8, 0.7)
  ASSERT_TRUE(hit);
  ASSERT_EQ(hit->node, squareOf(*p));
  const Color picked = p->PaletteHit(*hit);
  // 0.7 * 256 = 179.2 gives saturation pixel 179, and 0.8 * 256 = 204.8 gives value pixel 204.
  EXPECT_TRUE(sameColor(picked, hsvToRgb(0.25f, 179 / 256.f, 204 / 256.f)));
}

// PaletteHit returns the present colour when a hit is not a usable pick. Blue differs from the
// green surface, so a wrongly read pixel would show.
TEST(PaletteTool, HitsElsewhereLeaveTheColourAsItWas) {
  ColouringWorld w;
  ColorPencilTool& pencil = w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  p->SetColor(colors::blue);
  // A palette-layer surface that is neither strip nor square.
  Image img(4, 4, colors::green);
  Node* other = w.picture(img, {5, 5, 5});
  other->setLayer(layers::Palette);
  EXPECT_EQ(p->PaletteHit(ColouringWorld::hitAt(other, {0.5f, 0.5f})), colors::blue);
  // Off the palette layer.
  Node* box = w.box("Box", {0, 0, 5});
  EXPECT_EQ(p->PaletteHit(ColouringWorld::hitAt(box, {0.5f, 0.5f})), colors::blue);
  // The square hit without texture coordinates (no mesh collider answered).
  RaycastHit noUv = ColouringWorld::hitAt(squareOf(*p), {0.5f, 0.5f});
  // The coordinates stay filled in; the cleared flag alone must make the palette ignore them.
  noUv.hasTextureCoord = false;
  EXPECT_EQ(p->PaletteHit(noUv), colors::blue);
  EXPECT_EQ(p->color, colors::blue);
  EXPECT_EQ(pencil.color, colors::blue);
}

TEST(PaletteTool, EveryPaletteColourReachesThePencilTip) {
  ColouringWorld w;
  ColorPencilTool& pencil = w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(pencil.palette.get(), p) << "the pencil found its palette in the other hand";
  // One listener means the pencil subscribed once; a second subscription would handle each colour
  // twice.
  EXPECT_EQ(p->ColorChanged.runtimeListenerCount(), 1u);
  p->SetColor(colors::cyan);
  EXPECT_EQ(pencil.color, colors::cyan);
  EXPECT_EQ(ColouringWorld::albedo(pencil.PencilTip->node()), colors::cyan);
  // A pick must reach the pencil just as the direct SetColor above does.
  p->PaletteHit(ColouringWorld::hitAt(squareOf(*p), {1, 1}));
  EXPECT_EQ(pencil.color, p->color);
}

TEST(PaletteTool, ThePalettesTriggerCopiesAnObjectsColourToThePencilTipInTheSameFrame) {
  ColouringWorld w;
  ColorPencilTool& pencil = w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  Node* box = w.box("Green box", ColouringWorld::ahead(*p, 1.5f));
  box->getComponent<ViewOptions>()->SetColor(colors::green);
  // The palette is in the right hand, so the right trigger works it. The checks follow without
  // another step, so a colour that reached the pencil a frame later would fail.
  w.press(XrHand::Right, XrControl::Trigger);
  EXPECT_TRUE(p->colorPickingActive);
  EXPECT_EQ(p->color, colors::green);
  EXPECT_EQ(pencil.color, colors::green);
  EXPECT_EQ(ColouringWorld::albedo(pencil.PencilTip->node()), colors::green);
  EXPECT_EQ(ColouringWorld::albedo(box), colors::green) << "the object keeps its colour";
}

TEST(PaletteTool, ThePalettesTriggerTakesAPicturesPixel) {
  ColouringWorld w;
  ColorPencilTool& pencil = w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  // 4 x 4 pixels, each its own colour; the ray meets the picture at (0.6, 0.9): pixel (2, 3).
  Image img(4, 4);
  // Red encodes the column and green the row, so swapped or flipped axes give a different colour.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) setTexel(img, x, y, {x / 4.f, y / 4.f, 0.5f, 1});
  // Moving the picture 0.1 left and 0.4 down makes the ray, which runs straight ahead, meet it
  // that far right of and above its middle.
  const Vec3 at = ColouringWorld::ahead(*p, 1.5f) - Vec3(0.6f - 0.5f, 0.9f - 0.5f, 0);
  w.picture(img, at);
  w.press(XrHand::Right, XrControl::Trigger);
  EXPECT_TRUE(sameColor(p->color, {2 / 4.f, 3 / 4.f, 0.5f, 1}));
  EXPECT_EQ(pencil.color, p->color);
}

TEST(PaletteTool, APictureThatCannotBeSampledChangesNothing) {
  ColouringWorld w;
  w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  p->SetColor(colors::magenta);
  Node* pic = w.picture(Image(4, 4, colors::green), ColouringWorld::ahead(*p, 1.5f));
  // A render target lives on the graphics card only: not a picture to read.
  pic->getComponent<MeshRenderer>()->material(0)->setTexture("_MainTex", Texture::makeRenderTarget(4, 4));
  w.press(XrHand::Right, XrControl::Trigger);
  EXPECT_EQ(p->color, colors::magenta);
  // The trigger has to come up before it can be pressed again for the second case.
  w.release(XrHand::Right, XrControl::Trigger);
  // A box collider gives no texture coordinates.
  pic->getComponent<MeshRenderer>()->material(0)->setTexture("_MainTex", std::make_shared<Texture>(Image(4, 4, colors::green)));
  w.tw->destroy(pic->getComponent<MeshCollider>());
  pic->addComponent<BoxCollider>();
  w.tw.step();
  w.press(XrHand::Right, XrControl::Trigger);
  EXPECT_EQ(p->color, colors::magenta);
  // The flag follows the trigger being held, not whether a colour was found.
  EXPECT_TRUE(p->colorPickingActive);
}

// No trigger is pressed here: the ray is shown while the tool is merely held, and follows what
// lies ahead from frame to frame.
TEST(PaletteTool, TheRayShowsItsLineAndReticleOnAHitOnly) {
  ColouringWorld w;
  w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  w.tw.step();
  EXPECT_FALSE(p->lineRenderer->enabled());
  EXPECT_FALSE(p->HitReticle->activeSelf());
  Node* box = w.box("Box", ColouringWorld::ahead(*p, 2));
  w.tw.step();
  EXPECT_TRUE(p->lineRenderer->enabled());
  ASSERT_TRUE(p->HitReticle->activeSelf());
  // The box's near face lies 0.15 in front of its centre.
  EXPECT_NEAR(p->HitReticle->position().z, box->position().z - 0.15f, 1e-3f) << "on the box's near face";
  // The line's points are compared in world space: it starts at the pivot and ends at the reticle.
  EXPECT_NEAR(glm::distance(p->lineRenderer->getPosition(0), p->pivot()->position()), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(p->lineRenderer->getPosition(1), p->HitReticle->position()), 0, 1e-4f);
  w.tw->destroy(box);
  w.tw.step(2);
  EXPECT_FALSE(p->lineRenderer->enabled());
  EXPECT_FALSE(p->HitReticle->activeSelf());
}

TEST(PaletteTool, ThePaletteGoesWithTheTool) {
  ColouringWorld w;
  w.holdPencil();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr);
  // The reference is copied before the tool goes, and turns false once its node is destroyed,
  // where a plain pointer would dangle.
  Ref<Node> palette = p->Palette;
  ASSERT_TRUE(palette);
  // Only the left hand's pencil is put away; its companion in the right hand must go with it.
  w.left().DeActivateTool();
  w.tw.step();
  EXPECT_FALSE(palette) << "the palette's node was destroyed";
  EXPECT_EQ(w.right().heldTool(), nullptr);
}

}  // namespace
}  // namespace fp::test
