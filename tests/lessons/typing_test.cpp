/*
 * Runs sentences through the typing one tick at a time and compares the text shown after each tick
 * with a written list. ticks() passes the position returned by typeTick into the next call while
 * the shown text grows in one string, and the parameterised test holds both that list and
 * typingTickCount against each table row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lessons/typing.h"

namespace fp {
namespace {

// The loop ends when the returned position reaches the end of the sentence, so typeTick has to
// move forward on each call. An empty sentence gives no ticks at all.
std::vector<std::string> ticks(const std::string& s) {
  std::vector<std::string> out;
  std::string shown;
  for (size_t p = 0; p < s.size();) {
    p = typeTick(s, p, shown);
    out.push_back(shown);
  }
  return out;
}

struct Case {
  const char* name;
  std::string sentence;
  std::vector<std::string> expected;
};

class TypingTicks : public ::testing::TestWithParam<Case> {};

TEST_P(TypingTicks, RevealsTwoVisibleCharactersAndWholeTags) {
  const Case& c = GetParam();
  EXPECT_EQ(ticks(c.sentence), c.expected);
  EXPECT_EQ(typingTickCount(c.sentence), static_cast<int>(c.expected.size()));
}

// A closing tag comes along with a tick that is one character short: c</i> is one tick, whereas
// the full Wo and rt leave </b> to a third. Bä is two characters although ä takes two bytes.
INSTANTIATE_TEST_SUITE_P(
    Lines, TypingTicks,
    ::testing::Values(
        Case{"FiveLetters", "Hallo", {"Ha", "Hall", "Hallo"}},
        Case{"OpeningTag", "<b>Wort</b>", {"<b>Wo", "<b>Wort", "<b>Wort</b>"}},
        Case{"EndsWithTag", "ab<i>c</i>", {"ab", "ab<i>c</i>"}},
        Case{"TagsInARow", "<b><i>xy</i></b>z", {"<b><i>xy", "<b><i>xy</i></b>z"}},
        Case{"ColourTag", "Ein <color=#ff0000>roter</color> Punkt",
             {"Ei", "Ein ", "Ein <color=#ff0000>ro", "Ein <color=#ff0000>rote", "Ein <color=#ff0000>roter</color> ",
              "Ein <color=#ff0000>roter</color> Pu", "Ein <color=#ff0000>roter</color> Punk",
              "Ein <color=#ff0000>roter</color> Punkt"}},
        Case{"Umlauts", "Bäume", {"Bä", "Bäum", "Bäume"}},
        Case{"UnclosedBracket", "a<b", {"a<", "a<b"}},
        Case{"OneCharacter", "x", {"x"}},
        // Picture markers are passed over: the pictures come in when the line is complete.
        Case{"PictureMarker", "ab#pic=baum.png@cd", {"ab", "abcd"}},
        Case{"MarkerAtTheEnd", "Bild:\n#pic=x.png@", {"Bi", "Bild", "Bild:\n"}},
        Case{"MarkerBesideTag", "<b>a</b>#pic=x@<i>b</i>", {"<b>a</b><i>b", "<b>a</b><i>b</i>"}},
        Case{"UnclosedMarkerIsText", "#pic=x", {"#p", "#pic", "#pic=x"}},
        Case{"Empty", "", {}}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace fp
