/*
 * Parses marked-up strings and checks what is left: the plain text, the style of each character,
 * the links and the way back to the source bytes. Characters do not hold their style but an index
 * into the styles table, so the tests look it up through that index. Colour texts are also parsed
 * on their own, without a tag around them.
 */
#include "platform/text/rich_text.h"

#include <gtest/gtest.h>

namespace fp {
namespace {

struct PlainCase {
  const char* source;
  const char* shown;
};

TEST(RichText, TagsAreTakenOutAndUnknownOnesShown) {
  // A tag that is not understood stays in the text as written, and so does a known tag with a bad
  // value, as in <b=1> or <color=nichts>. A closing tag with nothing open is still taken out.
  const PlainCase cases[] = {
      {"<b>fett</b> und <i>schräg</i>", "fett und schräg"},
      {"<color=#FF0000>rot</color>", "rot"},
      {"<color=\"red\">rot</color>", "rot"},
      {"<color=#ff000080>x</color><color=#f00>y</color><color=#f008>z</color>", "xyz"},
      {"<size=20>a</size><size=150%>b</size><size=+4>c</size><size=-4>d</size><size=2em>e</size>", "abcde"},
      {"<link=\"haus\">Haus</link> <link=baum>Baum</link>", "Haus Baum"},
      {"a<br>b", "a\nb"},
      {"<noparse><b></noparse>x", "<b>x"},
      {"<unbekannt>x", "<unbekannt>x"},
      {"<color=nichts>x", "<color=nichts>x"},
      {"<b=1>x", "<b=1>x"},
      {"1 < 2 > 0", "1 < 2 > 0"},
      {"a <b", "a <b"},
      {"<<b>x</b>", "<x"},
      {"</b>x</color>", "x"},
      {"<sprite=3>x<font=\"Arial\">y</font><mark=#ffff00>z</mark>", "xyz"},
      {"<uppercase>straße</uppercase>", "STRAßE"},
      {"<lowercase>ÄB</lowercase>", "äb"},
      {"a\r\nb", "a\nb"},
      {"#pic=haus@ text", "#pic=haus@ text"},
      {"<#00FF00>grün</color>", "grün"},
      {"<#nix>x", "<#nix>x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseRichText(c.source).plainText(), c.shown) << c.source;
  }
}

TEST(RichText, PlainModeShowsEverything) {
  EXPECT_EQ(parseRichText("<b>x</b>", false).plainText(), "<b>x</b>");
}

TEST(RichText, StylesNestAndPop) {
  // The tags overlap on purpose: </b> comes while <i> is still open and must end bold alone,
  // leaving 'd' italic.
  const RichText t = parseRichText("a<b>b<i>c</b>d</i>e");
  ASSERT_EQ(t.chars.size(), 5u);
  auto st = [&](size_t i) { return t.styles[t.chars[i].style]; };
  EXPECT_FALSE(st(0).bold);
  EXPECT_TRUE(st(1).bold);
  EXPECT_FALSE(st(1).italic);
  EXPECT_TRUE(st(2).bold);
  EXPECT_TRUE(st(2).italic);
  EXPECT_FALSE(st(3).bold);
  EXPECT_TRUE(st(3).italic);
  EXPECT_FALSE(st(4).italic);
}

TEST(RichText, ColourAndSizeStacks) {
  // Relative sizes multiply through the nesting: with a base of 40, 'e' gets 40 * 0.5 * 2 = 40,
  // and 'f', after the inner tag closes, 40 * 0.5 = 20. Closing a colour brings back the one
  // around it, so 'c' is red again.
  const RichText t = parseRichText("<color=red>a<color=#00FF0080>b</color>c</color>d<size=50%><size=200%>e</size>f</size>");
  auto st = [&](size_t i) { return t.styles[t.chars[i].style]; };
  EXPECT_TRUE(st(0).hasColor);
  EXPECT_EQ(st(0).color, Color(1, 0, 0, 1));
  EXPECT_NEAR(st(1).color.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(st(2).color, Color(1, 0, 0, 1));
  EXPECT_FALSE(st(3).hasColor);
  EXPECT_FLOAT_EQ(st(4).size(40), 40);
  EXPECT_FLOAT_EQ(st(5).size(40), 20);
  // An absolute size ignores the base of 99, and +6 adds to the enclosing 30, not to the base.
  const RichText abs = parseRichText("<size=30>x<size=+6>y</size></size>");
  EXPECT_FLOAT_EQ(abs.styles[abs.chars[0].style].size(99), 30);
  EXPECT_FLOAT_EQ(abs.styles[abs.chars[1].style].size(99), 36);
}

TEST(RichText, LinksAndSourceOffsets) {
  const std::string src = "Sieh <link=\"fluchtpunkt\">Fluchtpunkt</link> und <link=horizont>Hö</link>";
  const RichText t = parseRichText(src);
  ASSERT_EQ(t.links.size(), 2u);
  // firstChar counts shown characters, not bytes: "Sieh " gives 5, with the tag left out.
  EXPECT_EQ(t.links[0].id, "fluchtpunkt");
  EXPECT_EQ(t.links[0].firstChar, 5u);
  EXPECT_EQ(t.links[0].charCount, 11u);
  EXPECT_EQ(t.links[1].id, "horizont");
  EXPECT_EQ(t.links[1].charCount, 2u);
  EXPECT_EQ(t.chars[4].link, -1);
  EXPECT_EQ(t.chars[5].link, 0);
  // Each character knows where it came from in the source.
  EXPECT_EQ(src.substr(t.chars[5].source, 1), "F");
  // 'ö' takes two bytes in UTF-8, so sourceLength is needed to cut the whole letter out of the
  // source.
  const RichChar& oe = t.chars[t.chars.size() - 1];
  EXPECT_EQ(oe.cp, U'ö');
  EXPECT_EQ(src.substr(oe.source, oe.sourceLength), "ö");
}

TEST(RichText, UnclosedLinkEndsAtTheText) {
  const RichText t = parseRichText("<link=a>xy");
  ASSERT_EQ(t.links.size(), 1u);
  EXPECT_EQ(t.links[0].charCount, 2u);
}

TEST(RichText, ColourTexts) {
  Color c;
  EXPECT_TRUE(parseColorText("#336699", c));
  EXPECT_NEAR(c.g, 0x66 / 255.0f, 1e-6);
  EXPECT_TRUE(parseColorText("yellow", c));
  EXPECT_NEAR(c.g, 0.92156863f, 1e-6);
  // Five hex digits fit none of the accepted lengths.
  EXPECT_FALSE(parseColorText("#12345", c));
  EXPECT_FALSE(parseColorText("#GG0000", c));
  EXPECT_FALSE(parseColorText("", c));
}

}  // namespace
}  // namespace fp
