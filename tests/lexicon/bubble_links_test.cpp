// A linked term in a speech bubble opens the lexicon window at its entry.
#include "lexicon/bubble_links.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "lessons/all_dialogues.h"
#include "lessons/dialogue_manager.h"
#include "lessons/single_dialog.h"
#include "lexicon/hypertext_manager.h"
#include "platform/core/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "tests/lexicon/screen_canvas.h"
#include "tests/support/test_world.h"
#include "ui/generic_window.h"

namespace fp::test {
namespace {

using Names = std::vector<std::string>;

// A bubble with a linked text, and a closed lexicon window whose text box knows its
// entries only once it has started (as the real window's book builds them when it shows).
class BubbleLinkClicks : public ::testing::Test {
 protected:
  BubbleLinkClicks() {
    Node* canvas = installScreenCanvas(tw, events);
    Node* bubble = tw->createNode("BubbleText", canvas);
    bubble->addComponent<RectTransform>()->sizeDelta = {600, 200};
    text = bubble->addComponent<UiText>();
    text->fontSize = 24;
    // The second link has no entry in the lexicon built below; the last test clicks it to reach
    // that case.
    text->text = "Der <link=\"Horizont\">Horizont</link> und der <link=\"Nirgends\">Nirgends</link>.";
    links = bubble->addComponent<BubbleLinks>();

    window = tw->createNode("Lexicon Window");
    window->addComponent<GenericWindow>();
    Node* content = tw->createNode("Content", window);
    // Switched off before the components are added, so the manager below does not start until the
    // window shows its content.
    content->setActive(false);
    Node* p = tw->createNode("Presenter", content);
    presenter = p->addComponent<DialogueManager>();
    Node* box = tw->createNode("EntryText", content);
    box->addComponent<RectTransform>();
    presenter->Aufforderung_Text = box->ref();
    presenter->typingAnimation = false;
    presenter->useChar = false;
    presenter->resizeTextfield = false;
    presenter->dumpSection = "";
    box->addComponent<UiText>();
    manager = box->addComponent<HypertextManager>();
    // Only these two names get an entry, each a node with its own presenter link and a one-line
    // step, so Nirgends stays unknown to the manager.
    for (const char* name : {HypertextManager::kMainPage, "Horizont"}) {
      Node* n = tw->createNode(std::string("Entry ") + name, content);
      n->addComponent<AllDialogues>()->dialogueManager = presenter->refAs<DialogueManager>();
      auto* step = tw->createNode("Text", n)->addComponent<SingleDialog>();
      step->dialogue = std::make_shared<Dialogue>();
      step->dialogue->content.push_back(DialogLine(std::string("Seite ") + name));
      manager->links.push_back(LinkToGameObject{name, n->ref()});
    }
    // Connected before the first step, so that the links know their window from their first frame
    // on.
    links->lexiconWindow = window->ref();
    tw.step();
  }

  // Asks the component itself where it shows link i, so the tests do not depend on the font's
  // measures. The 10 added to x moves the click from the reported point into the word.
  Vec2 linkOnScreen(size_t i) {
    nlohmann::json state;
    links->dumpState(state);
    EXPECT_GT(state["shownLinks"].size(), i);
    return Vec2(state["shownLinks"][i]["at"][0].get<float>() + 10, state["shownLinks"][i]["at"][1].get<float>());
  }
  // Press and release both come before the step, so the scene sees one complete click in a single
  // frame.
  void clickAt(Vec2 p) {
    events->setPointer(UiEventSystem::kMouse, p, true);
    events->setPointer(UiEventSystem::kMouse, p, false);
    tw.step();
  }

  TestWorld tw;
  UiEventSystem* events = nullptr;
  UiText* text = nullptr;
  BubbleLinks* links = nullptr;
  Node* window = nullptr;
  DialogueManager* presenter = nullptr;
  HypertextManager* manager = nullptr;
};

TEST_F(BubbleLinkClicks, ALinkedTermOpensTheClosedLexiconAtItsEntry) {
  ASSERT_FALSE(window->getComponent<GenericWindow>()->IsOpen());
  clickAt(linkOnScreen(0));
  // clickAt has already made one step; the second gives the newly opened content time to start and
  // the waiting term time to be followed, after which pending is empty.
  tw.step();
  EXPECT_TRUE(window->getComponent<GenericWindow>()->IsOpen());
  // The main page comes first although no click asked for it, since the manager begins its history
  // there.
  EXPECT_EQ(manager->history(), (Names{"hauptmenue", "Horizont"}));
  nlohmann::json state;
  links->dumpState(state);
  EXPECT_EQ(state["lastOpened"], "Horizont");
  EXPECT_EQ(state["pending"], "");
}

TEST_F(BubbleLinkClicks, AClickBesideTheLinksOpensNothing) {
  clickAt(linkOnScreen(0) + Vec2(0, -150));
  EXPECT_FALSE(window->getComponent<GenericWindow>()->IsOpen());
}

TEST_F(BubbleLinkClicks, ATermTheLexiconLacksSaysSoOnceAndOpensNoEntry) {
  clickAt(linkOnScreen(1));
  // Fifteen steps give the lookup time to give up, and a message written once per frame would push
  // the count above 1.
  for (int i = 0; i < 15; ++i) tw.step();
  EXPECT_EQ(manager->history(), Names{"hauptmenue"});
  EXPECT_EQ(tw->log().count("Link fehlt!"), 1u);
}

}  // namespace
}  // namespace fp::test
