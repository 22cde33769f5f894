/*
 * Checks the UI draw list at two levels: the raw batches (positions, colours, uv, indices) and the
 * picture that rasterizeScreenCanvases makes of them. Each test builds a small canvas tree, steps
 * the world, calls buildDrawList and then reads the list or the image. The expected numbers assume
 * an 800 x 600 screen, on which a centred rectangle has its middle at (400, 300). Layout
 * coordinates run up while image rows run down, so a point taken from the layout has to be flipped
 * before a pixel is looked up.
 */
#include "platform/render/ui_draw_list.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/platform/ui/draw_list_raster.h"
#include "tests/platform/ui/ui_fixture.h"

namespace fp::test {
namespace {

using DrawListTest = UiFixture;

// Screen pixel rows run down in the draw list; rect transforms run up.
Vec2 toPixel(Vec2 screenBottomLeft) { return {screenBottomLeft.x, 600 - screenBottomLeft.y}; }

TEST_F(DrawListTest, PerspektiveUmlautsHaveInkInEveryCharacterBox) {
  Node* canvas = makeCanvas();
  Node* label = makeRect(canvas, "Label", {0, 0}, {700, 120});
  auto* text = label->addComponent<UiText>();
  text->text = "Perspektive äöüß";
  text->fontSize = 48;
  text->color = {1, 1, 1, 1};
  tw.step();
  UiDrawList list;
  ui->buildDrawList(list);
  const Image img = rasterizeScreenCanvases(list, 800, 600);
  const TextLayout& l = text->layout();
  // 11 letters, a space and 4 more letters make 16 characters, counted by code point, although the
  // UTF-8 string is 20 bytes long. The fixed index 11 for the space relies on this.
  ASSERT_EQ(l.chars.size(), 16u);
  auto screen = ui->screenRectOf(*label->getComponent<RectTransform>());
  ASSERT_TRUE(screen);
  // The 700 x 120 label is centred, so its screen minimum (50, 240) less its local minimum (-350,
  // -60) gives (400, 300). The plain subtraction holds only while one canvas unit is one pixel.
  const Vec2 origin = screen->min - label->getComponent<RectTransform>()->rect().min;  // screen point of local (0, 0)
  int boxes = 0;
  for (const auto& c : l.chars) {
    if (c.whitespace) continue;
    ++boxes;
    const Vec2 lo = toPixel(origin + c.bottomLeft), hi = toPixel(origin + c.topRight);
    float ink = 0;
    // The flip swaps the vertical order: the top right corner has the smaller row, so the rows run
    // from hi.y to lo.y.
    for (int y = static_cast<int>(hi.y); y <= static_cast<int>(lo.y); ++y)
      for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x) ink += img.pixel(x, y).r;
    EXPECT_GT(ink, 5.0f) << "no ink for U+" << std::hex << uint32_t(c.cp);
  }
  // Guards the loop above, which would also pass if letters were skipped as whitespace.
  EXPECT_EQ(boxes, 15);
  // Between the words (inside the space) and far away there is none.
  const LaidOutChar& space = l.chars[11];
  const Vec2 mid = toPixel(origin + Vec2(space.penX + 0.5f * space.advance, space.baseline + 10));
  EXPECT_LT(img.pixel(static_cast<int>(mid.x), static_cast<int>(mid.y)).r, 0.05f);
  EXPECT_LT(img.pixel(10, 10).r, 0.01f);
  // All glyphs come from atlas pages, marked as coverage textures.
  for (const auto& b : list.canvases.at(0).batches) EXPECT_TRUE(b.alphaTexture);
}

TEST_F(DrawListTest, GroupsMultiplyAlphaAndImagesFill) {
  Node* canvas = makeCanvas();
  Node* outer = makeRect(canvas, "Outer", {0, 0}, {400, 400});
  outer->addComponent<CanvasGroup>()->alpha = 0.5f;
  Node* inner = makeRect(outer, "Inner", {0, 0}, {200, 100});
  inner->addComponent<CanvasGroup>()->alpha = 0.5f;
  auto* img = inner->addComponent<UiImage>();
  img->color = {1, 0, 0, 1};
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Horizontal;
  img->fillAmount = 0.25f;
  tw.step();
  UiDrawList list;
  ui->buildDrawList(list);
  ASSERT_EQ(list.canvases.size(), 1u);
  ASSERT_EQ(list.canvases[0].batches.size(), 1u);
  const UiBatch& b = list.canvases[0].batches[0];
  EXPECT_EQ(b.texture, nullptr);
  ASSERT_EQ(b.vertices.size(), 4u);
  EXPECT_EQ(b.indices.size(), 6u);
  // The alphas of both groups and of the image multiply: 0.5 * 0.5 * 1 = 0.25.
  for (const auto& v : b.vertices) EXPECT_FLOAT_EQ(v.color.a, 0.25f);
  float x0 = INFINITY, x1 = -INFINITY;
  for (const auto& v : b.vertices) {
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
  }
  // Inner spans x 300 to 500, and a quarter of its 200 units, filled from the left, ends at 350.
  EXPECT_FLOAT_EQ(x0, 300);
  EXPECT_FLOAT_EQ(x1, 350);
  // A group with ignoreParentGroups starts again.
  inner->getComponent<CanvasGroup>()->ignoreParentGroups = true;
  // Builds into the list that is already filled. Index 0 must then show the new alpha, so a build
  // replaces the old canvases and does not append to them.
  ui->buildDrawList(list);
  EXPECT_FLOAT_EQ(list.canvases[0].batches[0].vertices[0].color.a, 0.5f);
  // Radial fill draws triangles from the centre.
  img->fillMethod = FillMethod::Radial360;
  img->fillAmount = 0.6f;
  ui->buildDrawList(list);
  // Nine indices are three triangles; how the 216 degrees are split beyond that is left open.
  EXPECT_GE(list.canvases[0].batches[0].indices.size(), 9u);
}

TEST_F(DrawListTest, MasksClipGeometryAndTextures) {
  Node* canvas = makeCanvas();
  Node* view = makeRect(canvas, "View", {0, 0}, {100, 100});
  view->addComponent<RectMask2D>();
  // The mask covers x 350 to 450 and Big covers 400 to 500, so only 400 to 450 survives, which is
  // u from 0 to 0.5.
  Node* big = makeRect(view, "Big", {50, 0}, {100, 100});
  auto* image = big->addComponent<UiImage>();
  image->setTexture(std::make_shared<Texture>(Image(4, 4, Color(0, 1, 0, 1))));
  tw.step();
  UiDrawList list;
  ui->buildDrawList(list);
  const UiBatch& b = list.canvases.at(0).batches.at(0);
  EXPECT_NE(b.texture, nullptr);
  for (const auto& v : b.vertices) {
    EXPECT_GE(v.position.x, 400 - 50 - 1e-3f);
    EXPECT_LE(v.position.x, 400 + 50 + 1e-3f);
    EXPECT_GE(v.uv.x, -1e-5f);
    EXPECT_LE(v.uv.x, 0.5f + 1e-5f);  // only the left half of the picture is inside
  }
  const Image px = rasterizeScreenCanvases(list, 800, 600);
  EXPECT_GT(px.pixel(420, 300).g, 0.9f);
  // Column 460 lies inside Big but to the right of the mask edge at 450.
  EXPECT_LT(px.pixel(460, 300).g, 0.1f);
}

TEST_F(DrawListTest, CanvasOrderAndMissingPictures) {
  Node* a = makeCanvas("A");
  a->getComponent<Canvas>()->sortingOrder = 3;
  makeRect(a, "ImgA", {0, 0}, {10, 10})->addComponent<UiImage>();
  Node* b = makeCanvas("B");
  makeRect(b, "ImgB", {0, 0}, {10, 10})->addComponent<UiImage>()->sprite = {"texture", "bilder/gibt_es_nicht"};
  tw.step();
  UiDrawList list;
  ui->buildDrawList(list);
  ASSERT_EQ(list.canvases.size(), 2u);
  // B was created second, yet its order 0 puts it before A with order 3.
  EXPECT_EQ(list.canvases[0].sortOrder, 0);
  EXPECT_EQ(list.canvases[1].sortOrder, 3);
  // The missing picture is a magenta stand-in, logged once.
  const auto& tex = list.canvases[0].batches.at(0).texture;
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->image().pixel(0, 0), Color(1, 0, 1, 1));
  ui->buildDrawList(list);
  EXPECT_EQ(tw.log().count("gibt_es_nicht"), 1u);
}

}  // namespace
}  // namespace fp::test
