/*
 * Runs strings through the layouter and checks the numbers that come out: pens, baselines, line
 * breaks, hidden characters, links and caret places. The fixture owns the log, the fonts and one
 * layouter that its tests reuse, and its helpers build a box at the origin and fill in the default
 * family. Coordinates grow upwards, so the first line sits at the box's height less the ascender.
 * Expected widths are measured with the same font instead of being written down, which keeps the
 * tests free of font-specific numbers.
 */
#include "platform/text/text_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/source_dir.h"
#include "platform/text/font_library.h"

namespace fp {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  TextLayoutTest() : fonts(&log) { log.setEcho(false); }

  // Fills in the default family when none is set, so a test that wants a null family has to call
  // the layouter itself.
  TextLayout run(std::string_view text, TextLayoutSettings s) {
    if (!s.family) s.family = &fonts.defaultFamily();
    TextLayout out;
    layouter.layout(text, s, out);
    return out;
  }
  TextLayoutSettings box(float w, float h, float size = 20) {
    TextLayoutSettings s;
    s.fontSize = size;
    s.rectMin = {0, 0};
    s.rectSize = {w, h};
    return s;
  }
  // Measures in a box of no size and is used as the width on a single line, so preferredWidth must
  // not depend on the box being too narrow.
  float widthOf(std::string_view text, float size = 20) { return run(text, box(0, 0, size)).preferredWidth; }

  // The log must stay declared before the fonts: they are built with its address, and members are
  // built in order and destroyed in reverse.
  Log log;
  FontLibrary fonts;
  TextLayouter layouter;
};

TEST_F(TextLayoutTest, OneLineSitsAtTheTopWithGrowingPen) {
  const TextLayout t = run("Hallo", box(1000, 100));
  ASSERT_EQ(t.chars.size(), 5u);
  ASSERT_EQ(t.lineCount(), 1);
  const FontMetrics& m = fonts.defaultFamily().regular()->metrics();
  // Font metrics are fractions of the font size, hence the factor 20.
  EXPECT_NEAR(t.lines[0].baseline, 100 - m.ascender * 20, 1e-3);
  EXPECT_FLOAT_EQ(t.chars[0].penX, 0);
  for (size_t i = 1; i < t.chars.size(); ++i) {
    EXPECT_GT(t.chars[i].penX, t.chars[i - 1].penX);
    // Each pen is exactly the last pen plus its advance, so any extra spacing has to be part of
    // the advance.
    EXPECT_FLOAT_EQ(t.chars[i].penX, t.chars[i - 1].penX + t.chars[i - 1].advance);
  }
  for (const auto& c : t.chars) {
    EXPECT_TRUE(c.visible);
    EXPECT_LT(c.bottomLeft.x, c.topRight.x);
    EXPECT_LT(c.bottomLeft.y, c.topRight.y);
    EXPECT_GE(c.bottomLeft.y, t.lines[0].baseline - 0.5f);  // no descenders in "Hallo"
  }
  EXPECT_FALSE(t.overflowed);
  EXPECT_EQ(t.visibleCharCount, 5);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksLongWords) {
  const float two = widthOf("aaa bbb");
  const float all = widthOf("aaa bbb ccc");
  // Half-way between the two widths, two words fit with room to spare and the third cannot,
  // whatever the font.
  const TextLayout t = run("aaa bbb ccc", box(0.5f * (two + all), 200));
  ASSERT_EQ(t.lineCount(), 2);
  // The space at index 7 stays with the first line, so the second starts at 8. It does not count
  // towards the first line's width.
  EXPECT_EQ(t.lines[1].firstChar, 8);
  EXPECT_EQ(t.chars[8].cp, U'c');
  EXPECT_FLOAT_EQ(t.chars[8].penX, 0);
  EXPECT_NEAR(t.lines[0].width, two, 1e-3);  // the trailing space hangs
  EXPECT_NEAR(t.naturalWidth, all, 1e-3);
  EXPECT_LT(t.lines[1].baseline, t.lines[0].baseline);

  const float w = widthOf("aaaa");
  // A word with no space to break at is cut between letters: twelve letters at four to a line make
  // three lines. The extra 0.1 absorbs rounding.
  const TextLayout longWord = run("aaaaaaaaaaaa", box(w + 0.1f, 200));
  EXPECT_EQ(longWord.lineCount(), 3);
  for (const auto& l : longWord.lines) EXPECT_LE(l.width, w + 0.2f);

  const TextLayout noWrap = [&] {
    auto s = box(w, 200);
    s.wrap = false;
    return run("aaa bbb ccc", s);
  }();
  EXPECT_EQ(noWrap.lineCount(), 1);
  EXPECT_TRUE(noWrap.overflowed);
}

TEST_F(TextLayoutTest, LineBreaksAndEmptyLines) {
  const TextLayout t = run("a\n\nb\n", box(500, 500));
  // The empty line in the middle and the one after the final break both count: "a", "", "b", "".
  ASSERT_EQ(t.lineCount(), 4);
  EXPECT_EQ(t.lines[2].firstChar, 3);
  const float step = t.lines[0].baseline - t.lines[1].baseline;
  EXPECT_NEAR(t.lines[1].baseline - t.lines[2].baseline, step, 1e-3);
  const FontMetrics& m = fonts.defaultFamily().regular()->metrics();
  EXPECT_NEAR(step, m.lineHeight() * 20, 1e-3);
  auto s = box(500, 500);
  // Line spacing is a factor on the normal step between baselines, not an amount added to it.
  s.lineSpacing = 1.5f;
  const TextLayout spaced = run("a\nb", s);
  EXPECT_NEAR(spaced.lines[0].baseline - spaced.lines[1].baseline, 1.5f * step, 1e-3);
}

TEST_F(TextLayoutTest, AlignmentTable) {
  const float w = widthOf("Haus");
  struct Case {
    HAlign h;
    VAlign v;
    float x;      // expected left of the line, as a fraction of the free width
    float top;    // expected top of the block, as a fraction of the free height from the bottom
  };
  const Case cases[] = {
      {HAlign::Left, VAlign::Top, 0, 1},      {HAlign::Center, VAlign::Top, 0.5f, 1},
      {HAlign::Right, VAlign::Top, 1, 1},     {HAlign::Left, VAlign::Middle, 0, 0.5f},
      {HAlign::Right, VAlign::Bottom, 1, 0},  {HAlign::Center, VAlign::Bottom, 0.5f, 0},
  };
  for (const auto& c : cases) {
    auto s = box(300, 200);
    // An offset origin with a negative part shows up any alignment that forgets to add the
    // rectangle's corner.
    s.rectMin = {10, -50};
    s.hAlign = c.h;
    s.vAlign = c.v;
    const TextLayout t = run("Haus", s);
    ASSERT_EQ(t.lineCount(), 1);
    const float blockH = t.lines[0].top - t.lines[0].bottom;
    EXPECT_NEAR(t.lines[0].x, 10 + c.x * (300 - w), 1e-3) << int(c.h) << int(c.v);
    // With top = 1 this gives -50 + 200 = 150, the upper edge; with top = 0 the block stands on
    // the lower edge at -50.
    EXPECT_NEAR(t.lines[0].top, -50 + blockH + c.top * (200 - blockH), 1e-3) << int(c.h) << int(c.v);
  }
}

TEST_F(TextLayoutTest, AlignTagAppliesToLinesItStarts) {
  auto s = box(400, 200);
  const TextLayout t = run("links\n<align=right>rechts</align>\nwieder", s);
  ASSERT_EQ(t.lineCount(), 3);
  EXPECT_FLOAT_EQ(t.lines[0].x, 0);
  // The right edge of the line touches the box at 400, while the lines before and after stay at
  // the left.
  EXPECT_NEAR(t.lines[1].x + t.lines[1].width, 400, 1e-3);
  EXPECT_FLOAT_EQ(t.lines[2].x, 0);
}

TEST_F(TextLayoutTest, JustifiedFillsAllButTheLastLine) {
  const float two = widthOf("aa bb cc");
  // Five units more than three words need, but too little for the fourth, so the first line has
  // slack to spread.
  auto s = box(two + 5, 200);
  s.hAlign = HAlign::Justified;
  const TextLayout t = run("aa bb cc dd", s);
  ASSERT_EQ(t.lineCount(), 2);
  // Index 7 is the second 'c'; the space after it hangs and must not take part in the stretching.
  const LaidOutChar& lastOfFirst = t.chars[7];
  EXPECT_NEAR(lastOfFirst.penX + lastOfFirst.advance, two + 5, 1e-2);
  EXPECT_FLOAT_EQ(t.lines[1].x, 0);
}

TEST_F(TextLayoutTest, VisibleCountRevealsTagsWhole) {
  auto s = box(1000, 100);
  s.maxVisibleCharacters = 2;
  const TextLayout t = run("<b>Hallo</b> <color=red>Welt</color>", s);
  // Hidden characters stay in the list and keep their places: five letters, a space and four
  // letters, with the tags left out.
  ASSERT_EQ(t.chars.size(), 10u);
  EXPECT_TRUE(t.chars[0].visible);
  EXPECT_TRUE(t.chars[1].visible);
  EXPECT_TRUE(t.chars[0].bold);
  for (size_t i = 2; i < t.chars.size(); ++i) EXPECT_TRUE(t.chars[i].hidden) << i;
  EXPECT_EQ(t.visibleCharCount, 2);
  // Revealing more never moves what is already shown.
  s.maxVisibleCharacters = 7;
  const TextLayout more = run("<b>Hallo</b> <color=red>Welt</color>", s);
  EXPECT_FLOAT_EQ(more.chars[1].penX, t.chars[1].penX);
  // The space at index 5 counts towards the limit, so 7 shows up to the 'W' at index 6.
  EXPECT_TRUE(more.chars[6].visible);
  EXPECT_EQ(more.chars[6].color, Color(1, 0, 0, 1));
  EXPECT_FALSE(more.chars[7].visible);
}

TEST_F(TextLayoutTest, LinkAndCharacterUnderAPoint) {
  const std::string src = "Ein <link=\"haus\">Haus</link> und <link=baum>ein Baum</link>.";
  const TextLayout t = run(src, box(1000, 100));
  ASSERT_EQ(t.links.size(), 2u);
  EXPECT_EQ(t.links[0].id, "haus");
  // A point in the middle of the advance and a little above the baseline, well inside the line's
  // box. Indices count shown characters only.
  auto centre = [&](int i) {
    const auto& c = t.chars[static_cast<size_t>(i)];
    return Vec2(c.penX + 0.5f * c.advance, c.baseline + 2);
  };
  EXPECT_EQ(t.linkAt(centre(4)), 0);   // 'H'
  EXPECT_EQ(t.linkAt(centre(7)), 0);   // 's'
  EXPECT_EQ(t.linkAt(centre(9)), -1);  // "und"
  EXPECT_EQ(t.linkAt(centre(16)), 1);  // the space inside "ein Baum"
  EXPECT_EQ(t.characterAt(centre(9)), 9);
  EXPECT_EQ(t.characterAt({-5, t.lines[0].baseline}), -1);
  EXPECT_EQ(t.characterAt({centre(4).x, t.lines[0].top + 5}), -1);
  // Turns a byte offset in the tagged source into a character index. The search is case-sensitive
  // and so passes over the id "haus". An offset inside a tag belongs to no character and gives -1.
  EXPECT_EQ(t.charIndexForSource(src.find("Haus")), 4);
  EXPECT_EQ(t.charIndexForSource(1), 1);
  EXPECT_EQ(t.charIndexForSource(src.find("<link")), -1);
}

TEST_F(TextLayoutTest, GermanLettersHaveGlyphsAndBoxes) {
  const TextLayout t = run("Perspektive äöüß", box(1000, 100, 32));
  ASSERT_EQ(t.chars.size(), 16u);
  const float baseline = t.lines[0].baseline;
  for (const auto& c : t.chars) {
    if (c.cp == ' ') {
      EXPECT_TRUE(c.whitespace);
      EXPECT_FALSE(c.visible);
      continue;
    }
    EXPECT_NE(c.glyph, 0u) << uint32_t(c.cp);
    EXPECT_TRUE(c.visible);
    // Ink may reach a little past the advance on either side, so the box gets a margin of 3 at
    // size 32.
    EXPECT_GE(c.bottomLeft.x, c.penX - 3);
    EXPECT_LE(c.topRight.x, c.penX + c.advance + 3);
  }
  // Umlaut dots and the top of ß rise above an x-height letter; p descends.
  EXPECT_GT(t.chars[15].topRight.y, t.chars[1].topRight.y + 2);  // 'ß' over 'e'
  EXPECT_GT(t.chars[12].topRight.y, t.chars[1].topRight.y + 2);  // 'ä' over 'e'
  EXPECT_LT(t.chars[4].bottomLeft.y, baseline - 3);             // 'p'
}

TEST_F(TextLayoutTest, AutoSizeFitsBetweenMinAndMax) {
  auto s = box(200, 60);
  s.autoSize = true;
  s.minSize = 8;
  s.maxSize = 40;
  const TextLayout small = run("Hi", s);
  // Short text grows to the maximum; the font size of 20 set by box() plays no part under
  // autoSize.
  EXPECT_FLOAT_EQ(small.fontSize, 40);
  const std::string longText = "Der Fluchtpunkt liegt auf dem Horizont, wo parallele Linien zusammenlaufen.";
  const TextLayout fitted = run(longText, s);
  EXPECT_LT(fitted.fontSize, 40);
  EXPECT_GE(fitted.fontSize, 8);
  EXPECT_FALSE(fitted.overflowed);
  EXPECT_LE(fitted.preferredHeight, 60.01f);
  // A little bigger no longer fits.
  auto bigger = box(200, 60, fitted.fontSize + 1);
  EXPECT_TRUE(run(longText, bigger).overflowed);
  // Hopeless: the minimum is used and the text overflows.
  s.rectSize = {20, 5};
  const TextLayout tiny = run(longText, s);
  EXPECT_FLOAT_EQ(tiny.fontSize, 8);
  EXPECT_TRUE(tiny.overflowed);
}

TEST_F(TextLayoutTest, TruncateAndEllipsis) {
  const TextLayout one = run("x", box(0, 0));
  const float lineH = one.lines[0].top - one.lines[0].bottom;
  // Room for two and a half lines: the third is dropped whole, not cut through.
  auto s = box(500, lineH * 2.5f);
  s.overflow = TextOverflow::Truncate;
  const TextLayout t = run("eins\nzwei\ndrei", s);
  EXPECT_EQ(t.lineCount(), 2);
  // lineCount tells what is kept, totalLineCount what the text would have needed.
  EXPECT_EQ(t.totalLineCount, 3);
  // "eins" and "zwei" with their breaks fill indices 0 to 9, so 10 is the 'd' of "drei".
  EXPECT_EQ(t.firstHiddenChar, 10);
  EXPECT_TRUE(t.chars[10].hidden);
  EXPECT_FALSE(t.chars[10].visible);
  EXPECT_TRUE(t.extras.empty());
  EXPECT_TRUE(t.overflowed);

  s.overflow = TextOverflow::Overflow;
  EXPECT_EQ(run("eins\nzwei\ndrei", s).lineCount(), 3);

  const float w = widthOf("Fluchtpunkt");
  // The first word fills the width exactly and there is no height for a second line, so letters of
  // the first word have to go to make room for the dots.
  auto e = box(w, lineH * 1.2f);
  e.overflow = TextOverflow::Ellipsis;
  const TextLayout el = run("Fluchtpunkt Horizont", e);
  ASSERT_EQ(el.lineCount(), 1);
  // The dots are not in the source, so they come in extras and leave the indices in chars
  // untouched.
  ASSERT_EQ(el.extras.size(), 1u);
  EXPECT_EQ(el.extras[0].cp, U'…');
  EXPECT_LE(el.extras[0].penX + el.extras[0].advance, w + 0.02f);
  EXPECT_GT(el.firstHiddenChar, 0);
  EXPECT_TRUE(el.chars[static_cast<size_t>(el.firstHiddenChar)].hidden);
}

TEST_F(TextLayoutTest, CaretPlacesAndHits) {
  const TextLayout t = run("ab\ncd", box(500, 200));
  ASSERT_EQ(t.lineCount(), 2);
  const auto& b = t.chars[1];
  // The nearer half of the character decides: a hit at 20 percent puts the caret before 'b', at 80
  // percent after it.
  EXPECT_EQ(t.caretIndexAt({b.penX + 0.2f * b.advance, t.lines[0].baseline}), 1);
  EXPECT_EQ(t.caretIndexAt({b.penX + 0.8f * b.advance, t.lines[0].baseline}), 2);
  EXPECT_EQ(t.caretIndexAt({400, t.lines[0].baseline}), 2);  // before the line break
  EXPECT_EQ(t.caretIndexAt({400, t.lines[1].baseline}), 5);
  // Points outside the text snap to the nearest line and end; below and to the left gives the
  // start of the last line, index 3.
  EXPECT_EQ(t.caretIndexAt({-50, -500}), 3);
  EXPECT_FLOAT_EQ(t.caretPlace(1).x, b.penX);
  EXPECT_FLOAT_EQ(t.caretPlace(5).x, t.chars[4].penX + t.chars[4].advance);
  EXPECT_EQ(t.caretPlace(5).line, 1);
  // The place after a line break belongs to the next line.
  EXPECT_EQ(t.caretPlace(3).line, 1);
  const TextLayout empty = run("", box(100, 100));
  EXPECT_EQ(empty.caretIndexAt({10, 10}), 0);
  // Empty text still has one line, so a caret has somewhere to stand.
  EXPECT_EQ(empty.lineCount(), 1);
}

TEST_F(TextLayoutTest, SizeTagsChangeBoxesAndLineHeight) {
  const TextLayout t = run("a<size=200%>a</size>", box(500, 200));
  ASSERT_EQ(t.chars.size(), 2u);
  EXPECT_FLOAT_EQ(t.chars[1].size, 40);
  // Advances grow in step with the size, which holds only if they are not rounded to whole pixels.
  EXPECT_NEAR(t.chars[1].advance, 2 * t.chars[0].advance, 1e-3);
  const FontMetrics& m = fonts.defaultFamily().regular()->metrics();
  // The biggest character sets the line's top: 200 percent of 20 is 40.
  EXPECT_NEAR(t.lines[0].top - t.lines[0].baseline, m.ascender * 40, 1e-3);
}

TEST_F(TextLayoutTest, StylesPickTheirFaces) {
  const FontFamily& f = fonts.defaultFamily();
  ASSERT_NE(f.regular(), nullptr);
  EXPECT_NE(f.face(true, false), f.regular());
  EXPECT_EQ(f.face(true, false)->styleName(), "Bold");
  // The slanted faces come from a separate package, so only the bold checks above run without it.
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"))
    GTEST_SKIP() << "fonts-dejavu-extra is not installed: no oblique faces";
  EXPECT_EQ(f.face(false, true)->styleName(), "Oblique");
  EXPECT_EQ(f.face(true, true)->styleName(), "Bold Oblique");
  const TextLayout t = run("a<i>a</i><b><i>a</i></b>", box(500, 100));
  EXPECT_EQ(t.chars[1].face, f.face(false, true));
  EXPECT_EQ(t.chars[2].face, f.face(true, true));
}

TEST_F(TextLayoutTest, FamiliesFromTheContentFile) {
  EXPECT_TRUE(fonts.addFamiliesFromFile(sourceDir() / "content/fonts/fonts.json"));
  const FontFamily* serif = fonts.find("DejaVu Serif");
  ASSERT_NE(serif, nullptr);
  ASSERT_NE(serif->regular(), nullptr);
  EXPECT_EQ(serif->regular()->familyName(), "DejaVu Serif");
  // A bad file changes nothing.
  const auto bad = std::filesystem::temp_directory_path() / "fp_fonts_bad.json";
  { std::ofstream(bad) << R"({"families": [{"name": "X"}]})"; }
  // The file is well-formed JSON, but its family has a name and nothing else; it is refused and
  // "X" must not be left half registered.
  EXPECT_FALSE(fonts.addFamiliesFromFile(bad));
  EXPECT_EQ(fonts.find("X"), nullptr);
  std::filesystem::remove(bad);
}

TEST_F(TextLayoutTest, MissingFontLaysOutWithoutGlyphs) {
  TextLayoutSettings s = box(100, 100);
  TextLayout out;
  layouter.layout("abc", s, out);  // family is nullptr
  ASSERT_EQ(out.chars.size(), 3u);
  for (const auto& c : out.chars) EXPECT_FALSE(c.visible);
  FontLibrary broken(&log, FontLibraryOptions{"/nonexistent"});
  s.family = &broken.defaultFamily();
  layouter.layout("abc", s, out);
  for (const auto& c : out.chars) EXPECT_FALSE(c.visible);
  EXPECT_TRUE(log.contains("Schrift fehlt"));
  // Compares addresses: an unknown name gives back the default family itself, even when that has
  // no usable font.
  EXPECT_EQ(&broken.family("Nope"), &broken.defaultFamily());
}

}  // namespace
}  // namespace fp
