// The picture brush in a hand: the trigger paints the stamp where its ray meets a picture
// (on the picture's own copy), strokes between frames stay continuous, it stops with the
// trigger, it follows and picks on the palette, and the render-target path draws with its
// own drawing material into its target.
#include <gtest/gtest.h>

#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "tests/tools/colouring_test_support.h"
#include "tools/draw_2d_tool.h"
#include "tools/texture_pick.h"

namespace fp::test {
namespace {

// The blank colour of the test pictures; a pixel that differs from it counts as painted. The tests
// put such a picture where the brush's ray meets it at a chosen texture coordinate, press the
// trigger, and measure the painted pixels on the texture the picture then shows. Painting on the
// processor works on the picture's own copy, while the render-target path is followed through the
// count of blits and the values set on the drawing material.
const Color kPaper{1, 1, 1, 1};

// Adds a brush in the left hand, a picture placed under its ray, and a way to measure what was
// painted. The texture given to the picture is kept, so a test can tell the picture's copy from
// the original.
struct BrushWorld : ColouringWorld {
  Draw2DTool& holdBrush(const std::string& name = "Draw2DTool") {
    left().ActivateTool(tmpl(name));
    tw.step();
    auto* b = dynamic_cast<Draw2DTool*>(left().heldTool());
    EXPECT_NE(b, nullptr) << "the left hand holds the brush";
    return *b;
  }
  // A white picture of w x h pixels placed so that the brush's ray meets it at `uv`.
  Node* pictureUnder(Draw2DTool& b, int w, int h, Vec2 uv) {
    shared = std::make_shared<Texture>(Image(w, h, kPaper), "paper");
    Node* n = tw->createNode("Picture");
    n->setLayer(layers::Pictures);
    // The quad is 1 x 1 and unturned, so moving its centre by the opposite of uv - 0.5 brings uv
    // onto the ray. For (0.01, 0.99) the centre moves 0.49 right and 0.49 down.
    n->setPosition(ahead(b, 1.5f) - Vec3(uv.x - 0.5f, uv.y - 0.5f, 0));
    auto* r = n->addComponent<MeshRenderer>();
    r->mesh = AssetRef{"mesh", "quad"};
    auto m = std::make_shared<Material>(nullptr, "Paper");
    m->setTexture("_MainTex", shared);
    r->setMaterial(m);
    n->addComponent<MeshCollider>();
    tw.step();
    return n;
  }
  static TextureRef shown(Node* picture) {
    return mainTexture(*picture->getComponent<MeshRenderer>()->drawMaterials().at(0));
  }
  // Every pixel of `t` that is not paper, as a rectangle [x0, x1) x [y0, y1) (rows upwards).
  struct Box {
    // With nothing painted the count stays 0 and the bounds keep these starting values, which lie
    // outside the test pictures; read the bounds only when the count is above 0.
    int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1, count = 0;
  };
  static Box inked(const Texture& t) {
    Box b;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x)
        if (texel(t.image(), x, y) != kPaper) {
          // The upper bounds are one past the last painted pixel, so x1 - x0 is the width: a
          // single pixel gives 1.
          b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x + 1), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y + 1);
          ++b.count;
        }
    return b;
  }
  TextureRef shared;
};

TEST(Draw2DTool, TheTriggerPaintsTheStampWhereTheRayMeetsThePicture) {
  struct Case {
    Vec2 uv;
    int x0, y0;  // lower-left corner of the 9 x 9 stamp on a 32 x 32 picture
  };
  // The corners agree with uv * 32 - 4.5, cut to a whole number and held between 0 and 32 - 9 =
  // 23. So 0.5 gives 11.5 and then 11, 0.25 gives 3, 0.99 is held at 23 and 0.01 at 0.
  const Case cases[] = {{{0.5f, 0.5f}, 11, 11}, {{0.01f, 0.99f}, 0, 23}, {{0.99f, 0.25f}, 23, 3}};
  for (const Case& c : cases) {
    BrushWorld w;
    Draw2DTool& brush = w.holdBrush();
    Node* pic = w.pictureUnder(brush, 32, 32, c.uv);
    w.press(XrHand::Left, XrControl::Trigger);
    ASSERT_TRUE(brush.drawingActive);
    const TextureRef painted = BrushWorld::shown(pic);
    ASSERT_NE(painted, w.shared) << "the picture is painted on a copy of its own";
    const auto box = BrushWorld::inked(*painted);
    // 81 is the full 9 x 9 stamp. Near an edge the stamp is pushed inwards as a whole, not cut
    // off.
    EXPECT_EQ(box.count, 81) << c.uv.x << "," << c.uv.y;
    EXPECT_EQ(box.x0, c.x0);
    EXPECT_EQ(box.y0, c.y0);
    EXPECT_EQ(box.x1, c.x0 + 9);
    EXPECT_EQ(box.y1, c.y0 + 9);
    EXPECT_TRUE(sameColor(texel(painted->image(), c.x0, c.y0), brush.color));
    EXPECT_EQ(BrushWorld::inked(*w.shared).count, 0) << "the picture file others show stays clean";
  }
}

TEST(Draw2DTool, AStrokeIsContinuousAndEndsWithTheTrigger) {
  BrushWorld w;
  Draw2DTool& brush = w.holdBrush();
  Node* pic = w.pictureUnder(brush, 64, 64, {0.2f, 0.5f});
  w.press(XrHand::Left, XrControl::Trigger);
  // The hand moves 0.5 of the picture to the right in one frame: 32 pixels.
  Node* hand = w.hand(XrHand::Left);
  // The stroke starts at 0.2 of the width and ends at 0.7, so it stays on the picture throughout.
  w.pose(XrHand::Left, hand->position() + Vec3(0.5f, 0, 0), hand->rotation());
  const auto box = BrushWorld::inked(*BrushWorld::shown(pic));
  EXPECT_EQ(box.y1 - box.y0, 9);
  // The painted rows span 9, so a count of 9 times the width means that every pixel of the
  // rectangle is painted.
  EXPECT_EQ(box.count, 9 * (box.x1 - box.x0)) << "no gap between the two frames";
  // A lower bound is enough: the hand's 32 pixels are widened further by the stamp itself.
  EXPECT_GE(box.x1 - box.x0, 32);
  w.release(XrHand::Left, XrControl::Trigger);
  EXPECT_FALSE(brush.drawingActive);
  EXPECT_FALSE(brush.HitReticle->activeSelf()) << "the ray goes with the trigger";
  const int before = BrushWorld::inked(*BrushWorld::shown(pic)).count;
  // The ray moves up to about 0.7 of the height and is still on the picture, so it is the missing
  // trigger that keeps it from painting.
  w.pose(XrHand::Left, hand->position() + Vec3(0, 0.2f, 0), hand->rotation());
  EXPECT_EQ(BrushWorld::inked(*BrushWorld::shown(pic)).count, before) << "nothing is painted without the trigger";
}

TEST(Draw2DTool, ItFollowsThePaletteAndPicksOnIt) {
  BrushWorld w;
  Draw2DTool& brush = w.holdBrush();
  PaletteTool* p = w.palette();
  ASSERT_NE(p, nullptr) << "the palette comes into the other hand";
  EXPECT_EQ(brush.paletteTool.get(), p);
  p->SetColor({0, 0, 1, 1});
  EXPECT_EQ(brush.color, Color(0, 0, 1, 1));
  EXPECT_EQ(texel(brush.inTex()->image(), 0, 0), Color(0, 0, 1, 1)) << "the stamp is made afresh in the new colour";
  // The stamp is one brush size wide, one texel to each pixel it paints.
  EXPECT_EQ(brush.inTex()->width(), brush.brushSize);
}

TEST(Draw2DTool, ThePaletteIsIgnoredWithoutOne) {
  BrushWorld w;
  w.tw->assets().addTemplate("LoneBrush", {{"name", "LoneBrush"},
                                            {"components", {{{"type", "Draw2DTool"}, {"layerMask", {"Palette"}}}}}});
  Draw2DTool& brush = w.holdBrush("LoneBrush");
  ASSERT_EQ(brush.paletteTool.get(), nullptr);
  Node* surface = w.picture(Image(4, 4, {0, 1, 0, 1}), ColouringWorld::ahead(brush, 1.5f));
  // The brush's mask holds only the palette layer, so the ray can reach this surface. The press
  // then leaves the colour alone because the brush has no palette, not because the ray misses.
  surface->setLayer(layers::Palette);
  const Color before = brush.color;
  w.press(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(brush.color, before);
  EXPECT_FALSE(w.tw.log().contains("Palette Hit!"));
}

TEST(Draw2DTool, TheRenderTargetPathDrawsWithItsOwnMaterialIntoItsTarget) {
  BrushWorld w;
  w.tw->assets().addTemplate("GpuBrush", {{"name", "GpuBrush"},
                                           {"components",
                                            {{{"type", "Draw2DTool"},
                                              {"GPUDrawing", true},
                                              {"layerMask", {"Pictures"}},
                                              {"color", {0, 0.5, 0, 1}},
                                              {"mat", "material:Paint"}}}}});
  Draw2DTool& brush = w.holdBrush("GpuBrush");
  // Checked before any picture exists, so the target cannot have come from a first stroke.
  ASSERT_NE(brush.renderTexture(), nullptr) << "the target is made when the tool starts";
  EXPECT_TRUE(brush.renderTexture()->isRenderTarget());
  EXPECT_EQ(brush.renderTexture()->width(), 1024);
  ASSERT_NE(brush.drawMaterial(), nullptr);
  ASSERT_NE(brush.inTex(), nullptr) << "the stamp exists before the first stroke";
  Node* pic = w.pictureUnder(brush, 32, 32, {0.25f, 0.75f});
  auto& renderer = dynamic_cast<NullRenderer&>(w.tw->service<RenderService>()->renderer());
  // Only differences from this count are compared, so blits made while setting up do not matter.
  const int blits = renderer.blits();
  w.press(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(renderer.blits(), blits + 2) << "the picture is copied into the target once, then the stamp drawn";
  EXPECT_EQ(BrushWorld::shown(pic), brush.renderTexture()) << "the picture shows the target";
  const Material& m = *brush.drawMaterial();
  ASSERT_TRUE(m.shader());
  EXPECT_EQ(m.shader()->name, "Paint") << "drawn with the drawing material, not the picture's";
  EXPECT_EQ(m.getTexture("_mainTexture"), brush.renderTexture());
  EXPECT_EQ(m.getTexture("_brush"), brush.inTex()) << "no brush shape set: the square stamp";
  // The offset is the texture coordinate where the ray meets the picture, the same (0.25, 0.75) it
  // was placed for.
  const Vec4 offset = m.getVector("_offset");
  EXPECT_NEAR(offset.x, 0.25f, 1e-3f);
  EXPECT_NEAR(offset.y, 0.75f, 1e-3f);
  EXPECT_EQ(m.getVector("_scale"), Vec4(3, 3, 0, 0));
  EXPECT_EQ(m.getColor("_albedoColor"), Color(0, 0.5f, 0, 1));
  EXPECT_EQ(pic->getComponent<MeshRenderer>()->drawMaterials().at(0)->getTexture("_brush"), nullptr)
      << "the picture's material is left as it was";
  EXPECT_TRUE(w.tw.log().contains("Paint!"));
  w.tw.step();
  // The hand has not moved, yet a frame with the trigger held draws the stamp once more. The copy
  // of the picture into the target is not repeated.
  EXPECT_EQ(renderer.blits(), blits + 3) << "later frames only draw the stamp";
  w.release(XrHand::Left, XrControl::Trigger);
}

}  // namespace
}  // namespace fp::test
