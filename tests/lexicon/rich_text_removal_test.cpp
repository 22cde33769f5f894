// Taking the rich-text tags out for measuring, and the picture markers.
#include "lexicon/rich_text_removal.h"

#include <gtest/gtest.h>

#include <string>

namespace fp {
namespace {

// One row of the table: `name` becomes the last part of the test's name, so it must be unique and
// made of letters and digits, as GoogleTest requires.
struct Case {
  const char* name;
  std::string text;
  std::string expected;
};

class TagRemoval : public ::testing::TestWithParam<Case> {};

TEST_P(TagRemoval, RemovesTheListedFormsOnly) { EXPECT_EQ(removeRichText(GetParam().text), GetParam().expected); }

// An opening value tag reaches to the next ">", whatever lies between. In
// "a<color=#ff0000b</color>c" that is the bracket of the closing tag, so the "b" goes as well and
// "ac" is left. If no ">" follows, nothing is taken out and the text stays as written.
INSTANTIATE_TEST_SUITE_P(
    Forms, TagRemoval,
    ::testing::Values(
        Case{"ColourValue", "a<color=#ff0000>b</color>c", "abc"},
        Case{"ColourQuoted", "<color=\"red\">x</color>", "x"},
        Case{"BoldItalic", "<b>fett</b> <i>schräg</i>", "fett schräg"},
        Case{"Size", "<size=120%>groß</size>", "groß"},
        Case{"Link", "<link=\"Horizont\">Horizont</link>", "Horizont"},
        Case{"LayoutTags", "<align=center><cspace=2><font=x><indent=5%><line-height=2><line-indent=1><margin=3>"
                           "<margin-left=1><margin-right=1><mark=#ff0><mspace=1>t</mspace></mark></margin-right>"
                           "</margin-left></margin></line-indent></line-height></indent></font></cspace></align>",
             "t"},
        Case{"NoparseValueOnly", "<noparse=x>a</noparse><noparse>b", "a<noparse>b"},
        Case{"SpritesAndStyle", "<sprite index=3><sprite name=\"s\"><sprite=1><style=H1>T</style>", "T"},
        Case{"PosSpaceVoffsetWidth", "<pos=10><space=1em><voffset=2>h</voffset><width=50%>w</width>", "hw"},
        // "nobr" and "page" go in their value form; the plain opening tag stays.
        Case{"NobrPage", "<nobr>a</nobr><nobr=1>b<page>c<page=2>", "<nobr>ab<page>c"},
        Case{"Decoration", "<u>u</u><s>s</s><sup>2</sup><sub>i</sub><allcaps>a</allcaps><smallcaps>k</smallcaps>"
                           "<uppercase>g</uppercase>",
             "us2iakg"},
        Case{"OtherTagsStay", "<alpha=#80>a<br>b<lowercase>c</lowercase>", "<alpha=#80>a<br>b<lowercase>c</lowercase>"},
        Case{"NestedAndRepeated", "<b><b>x</b></b><color=red><color=blue>y</color></color>", "xy"},
        Case{"MarkersStay", "Bild: <b>#pic=a.png@</b>", "Bild: #pic=a.png@"},
        // Broken forms end: an opening value tag without its ">" stays as written.
        Case{"OpeningTagRunsToTheNextBracket", "a<color=#ff0000b</color>c", "ac"},
        Case{"UnclosedColour", "a<color=#ff0000b", "a<color=#ff0000b"},
        Case{"UnclosedAfterClosed", "<size=2>x</size><size=3 y", "x<size=3 y"},
        Case{"UnclosedLinkAtEnd", "Text <link=", "Text <link="},
        Case{"LoneBrackets", "a < b > c", "a < b > c"},
        Case{"Empty", "", ""}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(TagRemoval, TheTableHasEveryTagOnceInItsOrder) {
  const auto& tags = removedTags();
  // The sum follows the groups of the table, 34 tags in all. Indices 1, 3 and 17 below are where
  // the second, third and fourth group begin (1, 1 + 2, 1 + 2 + 14), so a new tag shifts these
  // numbers.
  ASSERT_EQ(tags.size(), 1u + 2u + 14u + 10u + 7u);
  EXPECT_EQ(tags.front().name, "color");
  EXPECT_EQ(tags[1].name, "b");
  EXPECT_EQ(tags[3].name, "align");
  EXPECT_EQ(tags[17].name, "nobr");
  EXPECT_EQ(tags.back().name, "uppercase");
}

TEST(PictureMarkers, FindsNameAndEnd) {
  const std::string t = "ab#pic=baum.png@cd#pic=x@";
  auto m = findPictureMarker(t);
  ASSERT_TRUE(m);
  // Offsets count bytes of the whole text. "ab" puts the marker at 2, and "#pic=baum.png@" is 14
  // long, so `end` is 16, one past the at sign.
  EXPECT_EQ(m->begin, 2u);
  EXPECT_EQ(m->end, 16u);
  EXPECT_EQ(m->name, "baum.png");
  m = findPictureMarker(t, m->end);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "x");
  // The second marker ends at 25, the length of the text. Searching from there must give nothing,
  // which is what ends a loop over the markers.
  EXPECT_FALSE(findPictureMarker(t, m->end));
}

TEST(PictureMarkers, WithoutItsAtSignThereIsNone) {
  EXPECT_FALSE(findPictureMarker("Bild #pic=baum.png"));
  // The complete marker goes and the unfinished one stays, with the spaces around them untouched.
  EXPECT_EQ(removePictureMarkers("a#pic=x@b #pic=y"), "ab #pic=y");
  // An empty name still makes a marker that is removed, although `isPlainPictureName` refuses it
  // as a picture.
  EXPECT_EQ(removePictureMarkers("#pic=@"), "");
}

TEST(PictureMarkers, OnlyPlainNamesArePictures) {
  for (const char* ok : {"baum.png", "wuerfel", "a-b_c.png"}) EXPECT_TRUE(isPlainPictureName(ok)) << ok;
  // Both kinds of slash are refused, and so are two dots in a row anywhere, even in "x..png",
  // which names no other folder. A single dot is fine.
  for (const char* bad : {"", "../x.png", "..", "a/b.png", "a\\b.png", "/etc/passwd", "x..png"})
    EXPECT_FALSE(isPlainPictureName(bad)) << bad;
}

}  // namespace
}  // namespace fp
