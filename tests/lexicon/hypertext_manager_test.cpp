// Following links between lexicon entries, the history and going back.
#include "lexicon/hypertext_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "lessons/all_dialogues.h"
#include "lexicon/hyper_tag.h"
#include "lessons/dialogue_manager.h"
#include "lessons/single_dialog.h"
#include "platform/core/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "tests/lexicon/screen_canvas.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

using Names = std::vector<std::string>;

// A text box with the manager on it, a presenter writing into it, and entries whose
// one-line lessons write their own name.
class Links : public ::testing::Test {
 protected:
  // The presenter is made before the main page because entry() hands it to each entry. The main
  // page is in the list before the first step, so the history already holds it when a test begins.
  Links() {
    Node* canvas = installScreenCanvas(tw, events);
    box = tw->createNode("Text", canvas);
    box->addComponent<RectTransform>()->sizeDelta = {600, 400};
    text = box->addComponent<UiText>();
    text->fontSize = 24;
    links = box->addComponent<HypertextManager>();
    Node* p = tw->createNode("Presenter");
    presenter = p->addComponent<DialogueManager>();
    presenter->Aufforderung_Text = box->ref();
    // Without typing the whole line stands in the box after one step, so the tests can compare
    // text->text directly.
    presenter->typingAnimation = false;
    presenter->useChar = false;
    presenter->resizeTextfield = false;
    presenter->dumpSection = "";
    LinkToGameObject main;
    main.link = HypertextManager::kMainPage;
    main.allDialoguesObject = entry(HypertextManager::kMainPage, "Seite hauptmenue")->ref();
    links->links.push_back(main);
    tw.step();
  }

  // The entry's node carries the AllDialogues and a child the single step; the line is what
  // appears in the box when the entry is followed, which tells the tests where they are.
  Node* entry(const std::string& name, const std::string& line) {
    Node* n = tw->createNode("Entry " + name);
    n->addComponent<AllDialogues>()->dialogueManager = presenter->refAs<DialogueManager>();
    auto* step = tw->createNode("Text", n)->addComponent<SingleDialog>();
    step->dialogue = std::make_shared<Dialogue>();
    step->dialogue->content.push_back(DialogLine(line));
    return n;
  }
  void add(const std::string& name) { links->AddTag(name, entry(name, "Seite " + name)->ref()); }
  void follow(const std::string& name) {
    // The step lets the presenter write the new page; without it the box could still hold the old
    // one.
    links->FollowLink(name);
    tw.step();
  }
  void back() {
    links->goBack();
    tw.step();
  }

  TestWorld tw;
  UiEventSystem* events = nullptr;
  Node* box = nullptr;
  UiText* text = nullptr;
  HypertextManager* links = nullptr;
  DialogueManager* presenter = nullptr;
};

TEST_F(Links, FollowingStartsTheEntryAndGoingBackReturns) {
  for (const char* n : {"A", "B", "C"}) add(n);
  EXPECT_EQ(links->history(), Names{"hauptmenue"});
  follow("A");
  follow("B");
  EXPECT_EQ(text->text, "Seite B");
  EXPECT_EQ(links->lastLink(), "B");
  EXPECT_EQ(links->history(), (Names{"hauptmenue", "A", "B"}));
  EXPECT_EQ(links->currentHistoryIndex(), 2);
  back();
  EXPECT_EQ(text->text, "Seite A");
  back();
  EXPECT_EQ(text->text, "Seite hauptmenue");
  EXPECT_EQ(links->lastLink(), "hauptmenue");
  // At the first page going back does nothing.
  back();
  EXPECT_EQ(links->currentHistoryIndex(), 0);
  EXPECT_EQ(text->text, "Seite hauptmenue");
}

TEST_F(Links, FollowingAfterGoingBackDropsTheLaterPages) {
  for (const char* n : {"A", "B", "C", "D"}) add(n);
  follow("A");
  follow("B");
  follow("C");
  back();
  back();
  // After C the index is 3; two steps back leave it at 1, on A. Following D cuts B and C off and
  // appends D at index 2.
  follow("D");
  EXPECT_EQ(links->history(), (Names{"hauptmenue", "A", "D"}));
  EXPECT_EQ(links->currentHistoryIndex(), 2);
}

TEST_F(Links, TheHistoryNeverHoldsMoreThanItsLimit) {
  add("A");
  add("B");
  // With the main page these are 41 pages for a limit of 40, so exactly one falls out at the
  // front.
  for (int i = 0; i < 40; ++i) follow(i % 2 ? "B" : "A");
  ASSERT_EQ(links->history().size(), 40u);
  EXPECT_EQ(links->history().front(), "A");  // "hauptmenue" was pushed out
  EXPECT_EQ(links->currentHistoryIndex(), 39);
  // More than the 39 steps there are, so the last ones meet the first page and must do nothing.
  for (int i = 0; i < 50; ++i) back();
  EXPECT_EQ(links->currentHistoryIndex(), 0);
  EXPECT_EQ(text->text, "Seite A");
  // A smaller limit set later holds too.
  links->maxhistory = 3;
  // Following B from index 0 leaves A, B; then A makes it three, and the last B pushes the first A
  // out, which leaves B, A, B.
  for (const char* n : {"B", "A", "B"}) follow(n);
  EXPECT_EQ(links->history(), (Names{"B", "A", "B"}));
}

TEST_F(Links, AMissingEntryLogsOnceAndChangesNothing) {
  add("A");
  follow("A");
  follow("Nirgends");
  EXPECT_EQ(tw.warnings("Link fehlt!"), 1u);
  EXPECT_EQ(links->history(), (Names{"hauptmenue", "A"}));
  EXPECT_EQ(links->currentHistoryIndex(), 1);
  EXPECT_EQ(links->lastLink(), "A");
  EXPECT_EQ(text->text, "Seite A");
  // An empty name is ignored without a message, so the count stays at the one from Nirgends.
  follow("");
  EXPECT_EQ(tw.warnings("Link fehlt!"), 1u);
}

TEST_F(Links, ANameGivenTwiceKeepsItsFirstEntry) {
  links->AddTag("A", entry("A", "erstes A")->ref());
  // The second entry differs in its text, so the page shown afterwards tells which of the two was
  // kept.
  links->AddTag("A", entry("A", "zweites A")->ref());
  EXPECT_EQ(tw.warnings("entry 'A' given twice"), 1u);
  follow("A");
  EXPECT_EQ(text->text, "erstes A");
}

// Lesson texts that build entries reach the manager and the entry's label through the
// lesson engine's own interfaces.
TEST_F(Links, EntriesBuiltFromLessonTextsAreLinkTargets) {
  Node* built = entry("Bildebene", "Seite Bildebene");
  // Seen through the interface, AddTag takes the node itself rather than a reference made with
  // ref().
  LinkTargets& targets = *links;
  targets.AddTag("Bildebene", *built);
  follow("Bildebene");
  EXPECT_EQ(text->text, "Seite Bildebene");
  auto* label = built->addComponent<hyperTag>();
  static_cast<LinkTag&>(*label).setLinkTag("Bildebene");
  EXPECT_EQ(label->tag, "Bildebene");
}

TEST_F(Links, AClickOnLinkedWordsFollowsTheLink) {
  add("Horizont");
  // The second link has an empty target: it is listed among the shown links, but a click on it
  // must lead nowhere.
  text->text = "Der <link=\"Horizont\">Horizont</link> liegt auf Augenhöhe. <link=\"\">leer</link>";
  tw.step();
  // Where the manager says its links are on the screen.
  nlohmann::json state;
  links->dumpState(state);
  ASSERT_EQ(state["shownLinks"].size(), 2u);
  auto at = [&](size_t i) { return Vec2(state["shownLinks"][i]["at"][0].get<float>(), state["shownLinks"][i]["at"][1].get<float>()); };
  EXPECT_EQ(state["shownLinks"][0]["id"], "Horizont");
  // 12 to the right of the reported point lies inside the word Horizont.
  const Vec2 link = at(0) + Vec2(12, 0);
  const Vec2 empty = at(1);
  const Vec2 outside = at(0) + Vec2(0, -200);
  // Both clicks come before the one that works, so the unchanged history shows that neither of
  // them led to a page.
  for (Vec2 p : {empty, outside}) {
    events->setPointer(UiEventSystem::kMouse, p, true);
    events->setPointer(UiEventSystem::kMouse, p, false);
  }
  tw.step();
  EXPECT_EQ(links->history(), Names{"hauptmenue"});
  events->setPointer(UiEventSystem::kMouse, link, true);
  events->setPointer(UiEventSystem::kMouse, link, false);
  tw.step();
  EXPECT_EQ(links->history(), (Names{"hauptmenue", "Horizont"}));
  EXPECT_EQ(text->text, "Seite Horizont");
}

}  // namespace
}  // namespace fp::test
