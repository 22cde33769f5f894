/*
 * Lays out text in the default family, asks the atlas for each character's glyph and reads the
 * page image back to see that ink landed there. A small sampler turns a glyph's texture rectangle
 * into one coverage number. The second test overfills the atlas with big glyphs and watches its
 * generation counter.
 */
#include "platform/text/glyph_atlas.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/text/font_library.h"
#include "platform/text/text_layout.h"

namespace fp {
namespace {

// Adds up the alpha at 7 by 7 inner points, from 1/8 to 7/8 of the rectangle each way. Leaving out
// the rim keeps neighbouring glyphs out of the sum.
float coverageIn(const Image& img, Vec2 uvMin, Vec2 uvMax) {
  float sum = 0;
  for (int i = 1; i < 8; ++i)
    for (int j = 1; j < 8; ++j) {
      const Vec2 uv = uvMin + (uvMax - uvMin) * Vec2(i / 8.0f, j / 8.0f);
      sum += img.sample(uv).a;
    }
  return sum;
}

TEST(GlyphAtlas, EveryLetterOfPerspektiveHasInk) {
  Log log;
  log.setEcho(false);
  FontLibrary fonts(&log);
  GlyphAtlas atlas;
  TextLayouter layouter;
  TextLayout t;
  TextLayoutSettings s;
  s.family = &fonts.defaultFamily();
  s.fontSize = 32;
  layouter.layout("Perspektive äöüß", s, t);
  for (const auto& c : t.chars) {
    const AtlasGlyph g = atlas.glyph(*c.face, c.glyph, 32);
    if (c.whitespace) {
      // Page -1 stands for a glyph with nothing to draw, so it must be tested before the page is
      // used.
      EXPECT_EQ(g.page, -1);
      continue;
    }
    ASSERT_GE(g.page, 0) << uint32_t(c.cp);
    EXPECT_GT(g.width, 0);
    EXPECT_GT(coverageIn(atlas.page(g.page)->image(), g.uvMin, g.uvMax), 1.0f) << uint32_t(c.cp);
    // The bitmap's placement agrees with the unhinted ink box within a pixel or two.
    EXPECT_NEAR(c.origin.x + g.left, c.bottomLeft.x, 2.0f);
    EXPECT_NEAR(c.origin.y + g.top, c.topRight.y, 2.0f);
  }
  // Asking again does not render again.
  const size_t count = atlas.glyphCount();
  atlas.glyph(*t.chars[0].face, t.chars[0].glyph, 32);
  EXPECT_EQ(atlas.glyphCount(), count);
}

TEST(GlyphAtlas, SolidBlockAndStartingOverWhenFull) {
  Log log;
  log.setEcho(false);
  FontLibrary fonts(&log);
  GlyphAtlas atlas;
  EXPECT_FLOAT_EQ(atlas.page(0)->image().sample(atlas.solidUv(0)).a, 1.0f);
  const FontFace* f = fonts.defaultFamily().regular();
  const uint64_t gen = atlas.generation();
  // Big glyphs fill the pages; the atlas grows to its limit and then starts over.
  const uint32_t glyph = f->glyphIndex(U'W');
  for (int size = 200; size <= 256; ++size) atlas.glyph(*f, glyph, size);
  // Stops as soon as the generation changes; running out of glyph indices first would fail the
  // check below.
  for (uint32_t g = 1; g < 400 && atlas.generation() == gen; ++g) atlas.glyph(*f, g, 256);
  EXPECT_LE(atlas.pageCount(), GlyphAtlas::kMaxPages);
  EXPECT_GT(atlas.generation(), gen);
  EXPECT_GE(atlas.glyph(*f, glyph, 64).page, 0);
}

}  // namespace
}  // namespace fp
