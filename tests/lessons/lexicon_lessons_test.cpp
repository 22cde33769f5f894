// The lexicon text turned into one-step lessons: splitting into entries (Windows line
// ends, a piece ending right after its name, an entry without a name end), the lessons
// made from the template and the names registered as link targets.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lessons/fill_dialogues.h"
#include "lessons/lexicon_entries.h"
#include "lessons/lexicon_links.h"
#include "lessons/single_dialog.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/source_dir.h"
#include "tests/lessons/lesson_harness.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Takes the place of the hypertext manager and records what is registered. The nodes belong to the
// world, so the pointers are valid only while the harness lives. A name registered twice would
// keep the later node and count once.
class TestLinkTargets : public Component, public LinkTargets {
 public:
  void AddTag(const std::string& name, Node& lesson) override { tags[name] = &lesson; }
  std::map<std::string, Node*> tags;
};

// Keeps the tag set on a lesson made from the template, so the test can compare it with the
// entry's name.
class TestLinkTag : public Component, public LinkTag {
 public:
  void setLinkTag(const std::string& t) override { tag = t; }
  std::string tag;
};

// The separator begins a piece and is cut off, and the name runs up to the next "_". A line break
// right after the name end is dropped, so "C_" and "C_\n" both give an empty body. A piece without
// "_" gives no entry, while one that starts with "_" is an entry with an empty name.
TEST(LexiconEntries, SplitsAndReadsEntries) {
  const std::string text = unixLineEnds("_tag=A_\r\nalpha\r\n_tag=B_\nbeta\r\n_tag=C_");
  EXPECT_EQ(text.find('\r'), std::string::npos);
  const auto pieces = splitEntries(text, "_tag=");
  ASSERT_EQ(pieces, (std::vector<std::string>{"A_\nalpha\n", "B_\nbeta\n", "C_"}));
  struct Case {
    std::string piece;
    std::optional<std::pair<std::string, std::string>> entry;
  };
  for (const Case& c : std::vector<Case>{{"A_\nalpha\n", {{"A", "alpha\n"}}},
                                         {"C_", {{"C", ""}}},
                                         {"C_\n", {{"C", ""}}},
                                         {"ohne Ende", std::nullopt},
                                         {"_\nnamenlos", {{"", "namenlos"}}}}) {
    const auto e = readEntry(c.piece, "_");
    // Has to be fatal: c.entry is dereferenced below when e has a value, so both must agree first.
    ASSERT_EQ(e.has_value(), c.entry.has_value()) << c.piece;
    if (e) {
      EXPECT_EQ(std::make_pair(e->name, e->body), *c.entry) << c.piece;
    }
  }
  EXPECT_TRUE(splitEntries("_tag=_tag=", "_tag=").empty()) << "empty pieces are dropped";
}

// Builds a world whose FillDialogues component reads the text from the tests' content folder and
// copies the given template. The pointers refer to nodes and components in the world of h.
struct FillRun {
  explicit FillRun(const std::string& prefab) {
    HarnessOptions o;
    o.contentRoot = sourceDir() / "tests" / "lessons" / "content";
    // The scene names these two types, so they have to be in the registry when the harness loads
    // it.
    o.registerMore = [](Registry& r) {
      r.add<TestLinkTargets>("TestLinkTargets");
      r.add<TestLinkTag>("TestLinkTag");
    };
    o.extraNodes = json::array(
        {{{"id", "lexicon"}, {"name", "Lexicon"}},
         {{"id", "links"}, {"name", "Links"}, {"components", {{{"type", "TestLinkTargets"}}}}},
         {{"id", "fill"},
          {"name", "Fill"},
          {"components",
           {{{"type", "FillDialogues"},
             {"parentTransform", "#lexicon"},
             {"textAsset", "texts/lexicon_crlf.txt"},
             {"dialogueManager", "#presenter"},
             {"hypertextManager", "#links/TestLinkTargets"},
             {"Prefab", "template:" + prefab}}}}}});
    h = std::make_unique<LessonHarness>(json::array({stepNode("S", {{{"sentence", "x"}}})}), o);
    // The lessons are made during this frame, so the tests can look at the result right after
    // construction.
    h->step();
    fill = h->world().find("Fill")->getComponent<FillDialogues>();
    links = h->world().find("Links")->getComponent<TestLinkTargets>();
    lexicon = h->world().find("Lexicon");
  }
  std::unique_ptr<LessonHarness> h;
  FillDialogues* fill = nullptr;
  TestLinkTargets* links = nullptr;
  Node* lexicon = nullptr;
};

// The list of dialogues has 5 items but only 3 lessons are made, so it also counts pieces that
// gave no lesson. "Kurz" has no body and still becomes a lesson, with one empty line.
TEST(FillDialogues, MakesOneLessonPerEntry) {
  FillRun run("LexiconLesson");
  EXPECT_EQ(run.fill->dialogues.size(), 5u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Horizont", "Der Horizont liegt auf Augenhöhe.\nZweite Zeile.\n"},
      {"Fluchtpunkt", "Hier treffen sich Parallelen.\n"},
      {"Kurz", ""}};
  ASSERT_EQ(TestWorld::liveChildren(run.lexicon), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // The lessons stand in the order of the text, so the position in expected is also the child
    // position.
    Node* lesson = run.lexicon->children()[i].get();
    const auto& [name, body] = expected[i];
    EXPECT_EQ(lesson->name(), name);
    EXPECT_EQ(lesson->getComponent<TestLinkTag>()->tag, name);
    auto* all = lesson->getComponent<AllDialogues>();
    EXPECT_EQ(all->dialogueManager.get(), run.h->dm);
    // Each copy must point to its own node as the parent of its steps, not to the template or
    // another copy.
    EXPECT_EQ(all->DialogObjecte.get(), lesson);
    const auto& d = lesson->children()[0]->getComponent<SingleDialog>()->dialogue;
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title, name);
    ASSERT_EQ(d->lines().size(), 1u);
    EXPECT_EQ(d->lines()[0].sentence, body);
    EXPECT_EQ(run.links->tags.at(name), lesson);
  }
  EXPECT_EQ(run.links->tags.size(), 3u);
  EXPECT_GE(run.h->log().contains("Ohne Ende"), 1) << "the entry without a name end is reported";
  EXPECT_TRUE(run.h->log().contains("Vorwort ohne Marke")) << "the text is logged";
}

// Nothing may be left behind for a template that cannot hold the text: no lesson node under the
// lexicon and no link target that would lead nowhere.
TEST(FillDialogues, TemplateWithoutStepIsSkippedWithAWarning) {
  FillRun run("LexiconLessonNoStep");
  EXPECT_EQ(TestWorld::liveChildren(run.lexicon), 0u);
  EXPECT_TRUE(run.links->tags.empty());
  EXPECT_TRUE(run.h->log().contains("has no step with a SingleDialog"));
}

}  // namespace
}  // namespace fp::test
