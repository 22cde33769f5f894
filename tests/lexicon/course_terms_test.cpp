// The lexicon against the course: every term the lessons teach has its entry, in both
// languages, with a picture of its own kind; and every link in the lexicon and in the
// lesson texts leads to an entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "lexicon/hypertext_manager.h"
#include "lexicon/lexicon_book.h"
#include "lexicon/rich_text_removal.h"
#include "platform/core/assets.h"
#include "platform/core/node.h"
#include "platform/render/png.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// The name is compared with title[1] and english with title[0], so the order here is the reverse
// of the entry's.
struct Term {
  const char* name;     // the German term, as links name it
  const char* english;  // its English title
};

// The terms of the ten lessons, lesson by lesson.
const Term kCourseTerms[] = {
    {"Perspektive", "Perspective"},
    {"Augpunkt", "Eye point"},
    {"Bildebene", "Picture plane"},
    {"Sehstrahl", "Line of sight"},
    {"Horizont", "Horizon"},
    {"Augenhöhe", "Eye level"},
    {"Standpunkt", "Station point"},
    {"Fluchtpunkt", "Vanishing point"},
    {"Fluchtlinie", "Vanishing line"},
    {"Zentralperspektive", "One-point perspective"},
    {"Zweipunktperspektive", "Two-point perspective"},
    {"Dreipunktperspektive", "Three-point perspective"},
    {"Froschperspektive", "Worm's-eye view"},
    {"Vogelperspektive", "Bird's-eye view"},
    {"Parallelprojektion", "Parallel projection"},
    {"Zentralprojektion", "Central projection"},
    {"Isometrie", "Isometric view"},
    {"Ellipse", "Ellipse"},
    {"Diagonale", "Diagonal"},
    {"Tiefenstaffelung", "Depth layering"},
    {"Überschneidung", "Overlap"},
    {"Farbperspektive", "Colour perspective"},
    {"Luftperspektive", "Aerial perspective"},
    {"Kontrast", "Contrast"},
    {"Schlagschatten", "Cast shadow"},
    {"Eigenschatten", "Form shadow"},
    {"Lichtrichtung", "Light direction"},
};

// The link targets named in a text: <link="X"> and <link=X>.
std::vector<std::string> linksIn(const std::string& text) {
  // Group 2 holds a quoted target and group 3 a bare one. The choice below goes by whether group 2
  // matched, not by its text, so an empty quoted target is still returned as one. Static, since
  // compiling a regex is slow and the pattern does not change.
  static const std::regex link(R"re(<link=("([^"]*)"|([^>"]*))>)re");
  std::vector<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it)
    out.push_back((*it)[2].matched ? (*it)[2].str() : (*it)[3].str());
  return out;
}

// Every string in a JSON value, with where it stands.
void strings(const nlohmann::json& j, const std::string& where, std::vector<std::pair<std::string, std::string>>& out) {
  // The path grows by one key or index per level, so {"a": ["x"]} gives "/a/0" with x. Numbers,
  // booleans and null are passed over.
  if (j.is_string()) out.emplace_back(where, j.get<std::string>());
  else if (j.is_array())
    for (size_t i = 0; i < j.size(); ++i) strings(j[i], where + "/" + std::to_string(i), out);
  else if (j.is_object())
    for (auto& [k, v] : j.items()) strings(v, where + "/" + k, out);
}

class CourseTerms : public ::testing::Test {
 protected:
  CourseTerms() {
    links = tw->createNode("Links")->addComponent<HypertextManager>();
    book = tw->createNode("Entries")->addComponent<LexiconBook>();
    // Linked before the step, so that the book has its manager when it starts and can make its
    // entries known there.
    book->hypertextManager = links->refAs<HypertextManager>();
    tw.step();
    // The map points into the book's own list and holds only while that list is left alone;
    // neither test steps the world again.
    for (const auto& e : book->entries()) entries[e.name] = &e;
  }
  TestWorld tw;
  HypertextManager* links = nullptr;
  LexiconBook* book = nullptr;
  std::map<std::string, const LexiconEntryText*> entries;
};

TEST_F(CourseTerms, EveryTermHasItsEntryInBothLanguagesWithAPicture) {
  EXPECT_EQ(tw.warnings("Lexicon"), 0u);
  std::map<std::string, std::set<std::string>> termsByPicture;
  for (const Term& t : kCourseTerms) {
    SCOPED_TRACE(t.name);
    // Has to be fatal: entries[] on a missing name would insert a null pointer, which the next
    // line follows.
    ASSERT_TRUE(entries.count(t.name));
    const LexiconEntryText& e = *entries[t.name];
    EXPECT_TRUE(links->knows(t.name));
    EXPECT_EQ(e.title[1], t.name);
    EXPECT_EQ(e.title[0], t.english);
    for (int l = 0; l < 2; ++l) {
      SCOPED_TRACE(l == 0 ? "en" : "de");
      // Formatting and picture markers are taken out first, so that the limits apply to what is
      // read. size() counts bytes, so an umlaut counts as two.
      const std::string words = removePictureMarkers(removeRichText(e.text[l]));
      EXPECT_GE(words.size(), 60u) << "a few lines of text";
      EXPECT_LE(std::count(words.begin(), words.end(), '\n'), 5) << "short: at most four lines and the picture's";
      const auto marker = findPictureMarker(e.text[l]);
      ASSERT_TRUE(marker) << "a picture";
      // The search starts behind the first marker, so whatever it finds is a second picture.
      EXPECT_FALSE(findPictureMarker(e.text[l], marker->end)) << "one picture";
      const auto file = tw->assets().path("bilder/" + marker->name);
      const auto picture = loadImageFile(file);
      ASSERT_TRUE(picture) << file;
      EXPECT_LE(picture->width, 480);
      EXPECT_LE(picture->height, 320);
      // The picture is taken from its scene by the program, and both languages show it.
      EXPECT_TRUE(std::filesystem::exists(
          tw->assets().path("scenes/lexicon_" + std::filesystem::path(marker->name).stem().string() + ".scene.json")))
          << marker->name;
      EXPECT_EQ(findPictureMarker(e.text[1 - l])->name, marker->name);
      // Entered for one language only, as both have to show the same picture; the size of each set
      // is then the number of terms that share it.
      if (l == 0) termsByPicture[marker->name].insert(t.name);
    }
  }
  // A picture serves at most two closely related terms.
  for (const auto& [picture, terms] : termsByPicture) EXPECT_LE(terms.size(), 2u) << picture;
}

TEST_F(CourseTerms, EveryLinkInTheLexiconAndTheLessonsNamesAnEntry) {
  size_t seen = 0;
  for (const auto& e : book->entries())
    for (int l = 0; l < 2; ++l)
      for (const std::string& target : linksIn(e.text[l])) {
        ++seen;
        EXPECT_TRUE(entries.count(target)) << "entry " << e.name << " links to '" << target << "'";
        EXPECT_NE(target, e.name) << "an entry does not link to itself";
      }
  // Guards against an empty pass: if linksIn found nothing, the checks in the loops would not run
  // at all.
  EXPECT_GT(seen, 50u);

  // Whatever lessons there are: every link in any of their texts.
  const std::filesystem::path lessons = tw->assets().path("lessons");
  // Fatal, because directory_iterator throws when the directory is missing.
  ASSERT_TRUE(std::filesystem::is_directory(lessons));
  for (const auto& f : std::filesystem::directory_iterator(lessons)) {
    if (f.path().extension() != ".json") continue;
    // Names the file in each failure below, as the path from strings() only tells the place inside
    // it.
    SCOPED_TRACE(f.path().filename().string());
    const auto text = readTextFile(f.path());
    ASSERT_TRUE(text);
    std::string error;
    const auto j = parseJsonText(*text, &error);
    // A lesson that does not parse fails with the parser's message and ends the test, since *j
    // must not be read without a value.
    ASSERT_TRUE(j) << error;
    std::vector<std::pair<std::string, std::string>> all;
    strings(*j, "", all);
    for (const auto& [where, s] : all)
      for (const std::string& target : linksIn(s))
        EXPECT_TRUE(entries.count(target)) << where << " links to '" << target << "', which has no entry";
  }
}

TEST(CourseTermsLinks, BothFormsOfALinkAreFound) {
  // One quoted and one bare target in a single text, expected in the order in which they stand.
  EXPECT_EQ(linksIn(R"(a <link="Horizont">Horizont</link> b <link=Augpunkt>Auge</link>)"),
            (std::vector<std::string>{"Horizont", "Augpunkt"}));
  EXPECT_TRUE(linksIn("no links").empty());
}

}  // namespace
}  // namespace fp::test
