// The book of entries: the course's own file in both languages, and broken files.
#include "lexicon/lexicon_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include "lessons/all_dialogues.h"
#include "lessons/dialogue_manager.h"
#include "lexicon/hypertext_manager.h"
#include "lexicon/rich_text_removal.h"
#include "platform/core/node.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// Puts a link manager and a book on two nodes of their own and steps the world once. The book gets
// its `hypertextManager` before that step, because the tests read `entries()` and `knows()`
// straight after construction. An empty path uses the test world's usual content. A test with its
// own file must declare its `TempFolder` before the `Book`, so that the folder outlives the world
// reading it.
struct Book {
  explicit Book(const std::filesystem::path& content = {}) : tw(content) {
    links = tw->createNode("Links")->addComponent<HypertextManager>();
    book = tw->createNode("Entries")->addComponent<LexiconBook>();
    book->hypertextManager = links->refAs<HypertextManager>();
    tw.step();
  }
  TestWorld tw;
  HypertextManager* links = nullptr;
  LexiconBook* book = nullptr;
};

TEST(LexiconBook, TheCourseFileHasTheFirstLessonsTermsInBothLanguages) {
  Book b;
  std::set<std::string> names;
  for (const auto& e : b.book->entries()) names.insert(e.name);
  for (const char* term : {"Perspektive", "Horizont", "Fluchtpunkt", "Bildebene", "Augpunkt", "Zentralperspektive"})
    EXPECT_TRUE(names.count(term)) << term;
  // Group 1 is the target alone: `<link="Horizont">` gives Horizont, which can be looked up in
  // `names`.
  const std::regex link("<link=\"([^\"]*)\">");
  for (const auto& e : b.book->entries()) {
    EXPECT_TRUE(b.links->knows(e.name)) << e.name;
    // Index 0 is German and 1 is English, in titles and texts alike.
    for (int l = 0; l < 2; ++l) {
      EXPECT_FALSE(e.title[l].empty()) << e.name;
      ASSERT_FALSE(e.text[l].empty()) << e.name << " " << l;
      // Every link leads to an entry, every picture is packaged.
      for (std::sregex_iterator it(e.text[l].begin(), e.text[l].end(), link), end; it != end; ++it)
        EXPECT_TRUE(names.count((*it)[1])) << e.name << " links to " << (*it)[1];
      size_t from = 0;
      // Each search resumes at the end of the last marker, so the loop moves forward and stops
      // once no complete marker is left.
      while (auto m = findPictureMarker(e.text[l], from)) {
        EXPECT_TRUE(std::filesystem::exists(b.tw->assets().path("bilder/" + m->name))) << m->name;
        from = m->end;
      }
    }
  }
  EXPECT_TRUE(b.links->knows(HypertextManager::kMainPage));
  // The index names every entry in the learner's words and the other language's.
  const std::string de = b.book->indexText(Language::German), en = b.book->indexText(Language::English);
  for (const auto& e : b.book->entries()) {
    EXPECT_NE(de.find("<link=\"" + e.name + "\">"), std::string::npos) << e.name;
    EXPECT_NE(de.find(e.title[0]), std::string::npos) << e.name;
    EXPECT_NE(en.find(e.title[0]), std::string::npos) << e.name;
    EXPECT_NE(en.find(e.title[1]), std::string::npos) << e.name;
  }
  EXPECT_LT(en.find("Eye point"), en.find("Horizon"));  // sorted by the learner's words
}

TEST(LexiconBook, TheIndexRunsOnInDictionaryOrderWithUmlautsAmongTheirLetters) {
  TempFolder f;
  // The records stand in the order Z, U, T, V, A, so an index in file order cannot pass. Each has
  // a German text only, which is enough to be kept.
  f.write("texts/lexicon.json", R"({"entries": [
    {"name": "Z", "title": {"de": "Zentralprojektion", "en": "central projection"}, "text": {"de": "z"}},
    {"name": "U", "title": {"de": "Überschneidung", "en": "Overlap"}, "text": {"de": "u"}},
    {"name": "T", "title": {"de": "Tiefe", "en": "depth"}, "text": {"de": "t"}},
    {"name": "V", "title": {"de": "Vogel", "en": "Bird"}, "text": {"de": "v"}},
    {"name": "A", "title": {"de": "augenhöhe", "en": "Eye level"}, "text": {"de": "a"}}]})");
  Book b(f.path());
  const std::string de = b.book->indexText(Language::German);
  std::vector<size_t> at;
  // Positions are collected in the order expected of the index. Ü belongs between T and V;
  // comparing UTF-8 bytes would put it behind Z.
  for (const char* name : {"A", "T", "U", "V", "Z"}) at.push_back(de.find("<link=\"" + std::string(name) + "\">"));
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << de;
  // `npos` is the largest `size_t`, so a missing last link would still count as sorted. This line
  // rules that out.
  EXPECT_EQ(std::count(at.begin(), at.end(), std::string::npos), 0);
  // Lower case sorts with upper case.
  const std::string en = b.book->indexText(Language::English);
  EXPECT_LT(en.find("Bird"), en.find("central projection"));
  // By character code "E" comes before "d", so this holds only if case is ignored.
  EXPECT_LT(en.find("depth"), en.find("Eye level"));
  // One paragraph: no line break between the terms, each term kept whole.
  EXPECT_EQ(de.find('\n'), std::string::npos) << "no intro, so no line at all";
  EXPECT_NE(de.find("<nobr><link=\"U\"><b>Überschneidung</b></link> <i><color=#6b7078>Overlap</color></i></nobr>"),
            std::string::npos)
      << de;
}

TEST(LexiconBook, ABrokenFileBuildsNothingAndSaysWhere) {
  TempFolder f;
  // The JSON stops inside the open array, so the parser fails before there is a complete record.
  f.write("texts/lexicon.json", "{\"entries\": [");
  Book b(f.path());
  EXPECT_TRUE(b.book->entries().empty());
  EXPECT_EQ(b.tw.warnings("lexicon.json"), 1u);
  // The main page is unknown to the link manager too: a failed load must not leave an index
  // without entries.
  EXPECT_FALSE(b.links->knows(HypertextManager::kMainPage));
}

TEST(LexiconBook, EntriesWithoutNameOrTextOrGivenTwiceAreLeftOut) {
  TempFolder f;
  // One record of five stays. The second A counts as given twice, B has no text, and both the
  // nameless record and the one called hauptmenue draw the "needs a name" warning: 1 + 1 + 2
  // warnings for four refusals.
  f.write("texts/lexicon.json", R"({"entries": [
    {"name": "A", "text": {"de": "erstes A"}},
    {"name": "A", "text": {"de": "zweites A"}},
    {"text": {"de": "ohne Namen"}},
    {"name": "B"},
    {"name": "hauptmenue", "text": {"de": "die Hauptseite ist schon vergeben"}}]})");
  Book b(f.path());
  ASSERT_EQ(b.book->entries().size(), 1u);
  // The first A wins over the later one, and its German text stands in for the missing English
  // one.
  EXPECT_EQ(b.book->entries()[0].text[1], "erstes A");
  EXPECT_EQ(b.book->entries()[0].title[0], "A");  // a missing title is the name
  EXPECT_EQ(b.tw.warnings("given twice"), 1u);
  EXPECT_EQ(b.tw.warnings("needs a name"), 2u);
  EXPECT_EQ(b.tw.warnings("has no text"), 1u);
}

}  // namespace
}  // namespace fp::test
