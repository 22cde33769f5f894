// Text panels that type themselves in when they come into view and fire while close in
// front of the camera; the lesson script's blocks for questions, tasks and children that
// are no steps; quests and the mini game.
#include <gtest/gtest.h>

#include <vector>

#include "lessons/dialog_script.h"
#include "lessons/event_on_camera_view.h"
#include "lessons/lexicon_links.h"
#include "lessons/quest.h"
#include "lessons/step_links.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/input/input_service.h"
#include "platform/render/render_types.h"
#include "tests/lessons/lesson_harness.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

using nlohmann::json;

class CameraView : public ::testing::Test {
 protected:
  // Returns void because ASSERT_ macros leave the function with a plain return. The types and the
  // UI port go in before the scene is loaded, so that its components can be created by type name
  // and find the port.
  void load(Vec3 panelPosition, bool panelActive = true) {
    registerLessonTestTypes(tw->registry());
    registerRenderTypes(tw->registry());
    ui = &tw->addService(std::make_unique<NullUiPort>());
    // The camera has no position or rotation, so it sits at the origin looking along +z and a
    // panel's z is its depth in front of it. "#label" refers to the node's id, not its name.
    json nodes = {{{"id", "cam"}, {"name", "Cam"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}},
                  {{"id", "label"}, {"name", "Label"}},
                  {{"id", "panel"},
                   {"name", "Panel"},
                   {"active", panelActive},
                   {"position", {panelPosition.x, panelPosition.y, panelPosition.z}},
                   {"components", {{{"type", "EventOnCameraView"}, {"text", "Fluchtpunkt"}, {"textObject", "#label"}}}}}};
    auto err = tw->loadSceneJson({{"name", "view"}, {"nodes", nodes}}, "view");
    ASSERT_FALSE(err) << err->message();
    panel = tw->find("Panel");
    view = panel->getComponent<EventOnCameraView>();
    label = tw->find("Label");
    // Subscribed after loading, so only events from then on are counted.
    sub = view->OnView.subscribe([this] { ++fired; });
  }
  std::string shown() const { return ui->text(*label); }

  TestWorld tw;
  NullUiPort* ui = nullptr;
  Node* panel = nullptr;
  Node* label = nullptr;
  EventOnCameraView* view = nullptr;
  int fired = 0;
  Subscription sub;
};

TEST_F(CameraView, TypesItsTextWhenItComesIntoView) {
  load({0, 0, 0.3f}, false);
  tw.step(3);
  EXPECT_EQ(shown(), "");
  panel->setActive(true);
  // The text is read before any step, so the first entry is what activation alone has typed.
  std::vector<std::string> seen{shown()};
  // The cap of 20 ends the loop even if typing never stops; the 11 letters need fewer steps.
  for (int i = 0; i < 20 && view->typing(); ++i) {
    tw.step();
    seen.push_back(shown());
  }
  EXPECT_EQ(seen.front(), "F") << "the first character shows at once";
  EXPECT_EQ(seen[1], "Fl") << "one character a frame";
  EXPECT_EQ(shown(), "Fluchtpunkt");
  // "Fluchtpunkt" has 11 letters: one on activation and ten from ten steps. An extra entry would
  // mean that typing() stayed true for a frame after the last letter.
  EXPECT_EQ(seen.size(), 11u);
  // Shown again: typed in again from the start.
  panel->setActive(false);
  panel->setActive(true);
  EXPECT_EQ(shown(), "F");
}

// The end of typing must depend on the panel's own text running out, not on the label matching it;
// otherwise a label changed by someone else would keep it typing forever.
TEST_F(CameraView, StopsWhenTheTextIsExhaustedThoughSomeoneChangedIt) {
  load({0, 0, 0.3f});
  tw.step(2);
  ui->setText(*label, "anders");
  tw.step(20);
  EXPECT_FALSE(view->typing());
  // rfind from position 0 is a prefix test: the foreign text must survive, but the remaining
  // letters may be added behind it.
  EXPECT_EQ(shown().rfind("anders", 0), 0u);
}

struct ViewCase {
  const char* name;
  Vec3 position;
  bool fires;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from CameraView.
class CameraViewDepth : public CameraView, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CameraViewDepth, FiresOnlyWhileCloseInFront) {
  load(GetParam().position);
  tw.step(3);
  // Asks only whether it fired, not how often, since the event may repeat in each frame while the
  // panel is close.
  EXPECT_EQ(fired > 0, GetParam().fires);
}

// Depth along the view decides, not distance: the panel at (3, 0, 0.2) is about 3 m away and still
// fires, while the one at depth 2 does not. The panel behind has depth -2, which is below any
// upper limit, so the sign has to count too.
INSTANTIATE_TEST_SUITE_P(Places, CameraViewDepth,
                         ::testing::Values(ViewCase{"CloseInFront", {0, 0, 0.3f}, true},
                                           ViewCase{"CloseBesideInFront", {3, 0, 0.2f}, true},
                                           ViewCase{"FarInFront", {0, 0, 2}, false},
                                           ViewCase{"BehindTheCamera", {0, 0, -2}, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A question stand-in offering its answers for the script.
class TestQuestion : public Component, public StepQuestion, public ScriptAnswers {
 public:
  void InitButtons() override {}
  void ClearButtons() override {}
  void ChooseSingle() override {}
  std::vector<ScriptAnswer> scriptAnswers() const override { return answers; }
  // Filled in by the test after loading, because the answers point at lesson nodes that do not
  // exist before.
  std::vector<ScriptAnswer> answers;
};

TEST(DialogScript, QuestionsTasksAndChildrenThatAreNoSteps) {
  HarnessOptions o;
  o.registerMore = [](Registry& r) { r.add<TestQuestion>("TestQuestion"); };
  json steps = json::array();
  for (int i = 0; i < 8; ++i) {
    json extra = json::array();
    if (i == 2) extra.push_back({{"type", "TestQuestion"}});
    if (i == 3) extra.push_back({{"type", "WaitCondition"}, {"timeToWait", 1}});
    steps.push_back(stepNode("S" + std::to_string(i), {{{"sentence", "Satz " + std::to_string(i)}}}, extra));
  }
  // From here on a child's index and its sentence differ: the note is child 6, S6 becomes child 7
  // and S7 child 8.
  steps.insert(steps.begin() + 6, json{{"name", "Notiz"}});  // no step: left out, still counted
  LessonHarness h(steps, o);
  h.step();
  Node* lessonNode = h.lesson->node();
  auto* q = lessonNode->children()[2]->getComponent<TestQuestion>();
  // "Ja" leads to S5, still child 5. "Nein" leads to child 7, which is S6 since the note was put
  // in. "Offen" has no target and tests the null case.
  q->answers = {{"Ja", lessonNode->children()[5].get()}, {"Nein", lessonNode->children()[7].get()}, {"Offen", nullptr}};
  const std::string script = dialogScript(*lessonNode, h.log());
  // Targets are written as three-digit child indexes. The answer without a target leaves the
  // number empty, so its line ends in a space after "Schritt".
  EXPECT_NE(script.find("002  ---------------\nSatz 2/\n\nMultipleChoice: \n"
                        "Option: Ja -> weiter Schritt 005\nOption: Nein -> weiter Schritt 007\n"
                        "Option: Offen -> weiter Schritt \n\n003"),
            std::string::npos)
      << script;
  EXPECT_NE(script.find("003  ---------------\nSatz 3/\nAbfrage: WaitCondition\n\n"), std::string::npos) << script;
  EXPECT_EQ(script.find("006 "), std::string::npos) << "the note is no step";
  EXPECT_NE(script.find("007  ---------------\nSatz 6/\n"), std::string::npos) << "numbers stay the children's";
  EXPECT_TRUE(h.log().contains("'Notiz' is no step"));
  EXPECT_EQ(lessonNode->children()[0]->name(), "000| Satz 0/") << "steps are renamed as the step list shows them";
}

TEST(Quests, RecordsGiverAndMiniGame) {
  TestWorld tw;
  registerLessonTestTypes(tw->registry());
  tw->addService(std::make_unique<InputService>(tw.world()));
  json nodes = {{{"id", "giver"},
                 {"name", "Giver"},
                 {"components",
                  {{{"type", "QuestGiver"},
                    {"quest", {{"isActive", true}, {"description", "Finde den Fluchtpunkt"}}},
                    {"QuestWindow", "#giver"}}}}},
                {{"id", "game"}, {"name", "Game"}, {"position", {4, 5, 6}}, {"components", {{{"type", "MiniGame"}}}}}};
  auto err = tw->loadSceneJson({{"name", "quests"}, {"nodes", nodes}}, "quests");
  ASSERT_FALSE(err) << err->message();
  auto* giver = tw->find("Giver")->getComponent<QuestGiver>();
  EXPECT_TRUE(giver->quest.isActive);
  EXPECT_FALSE(giver->quest.isFinished);
  EXPECT_EQ(giver->quest.description, "Finde den Fluchtpunkt");
  giver->OpenQuestWindow();
  // The window reference is the giver's own node, which saves a further node in the scene; opening
  // the window must leave the reference as it was.
  EXPECT_EQ(giver->QuestWindow.get(), tw->find("Giver"));
  Node* game = tw->find("Game");
  tw.step();
  // The game was loaded at (4, 5, 6), so landing on the origin shows that the position is set from
  // the axis and not added to the old one.
  EXPECT_EQ(game->position(), Vec3(0, 0, 0)) << "no key held: axis 0";
  // The scene gives no speed, so this is the component's default.
  EXPECT_FLOAT_EQ(game->getComponent<MiniGame>()->speed(), 10);
}

}  // namespace
}  // namespace fp::test
