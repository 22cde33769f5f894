// A lexicon text typed by the presenter: the picture markers never show while the line
// is typed, and the pictures come in when it is complete.
#include <gtest/gtest.h>

#include "lessons/dialogue.h"
#include "lessons/dialogue_manager.h"
#include "lexicon/tmp_pro_picture_manager.h"
#include "platform/core/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

TEST(PresenterPictures, TypingNeverShowsAMarkerAndThePictureComesAtTheEnd) {
  TestWorld tw;
  registerUiTypes(tw->registry());
  installUi(tw.world(), UiSystemOptions{});
  Node* canvas = tw->createNode("Canvas");
  canvas->addComponent<RectTransform>();
  canvas->addComponent<Canvas>()->renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  Node* box = tw->createNode("Text", canvas);
  box->addComponent<RectTransform>()->sizeDelta = {600, 300};
  auto* text = box->addComponent<UiText>();
  Node* holder = tw->createNode("Pictures", canvas);
  holder->addComponent<RectTransform>();
  auto* pictures = holder->addComponent<TMPProPictureManager>();
  auto* presenter = tw->createNode("Presenter")->addComponent<DialogueManager>();
  // The presenter reaches the text box and the picture manager through these references, so they
  // are set before the first step.
  presenter->Aufforderung_Text = box->ref();
  presenter->useChar = false;
  presenter->resizeTextfield = false;
  presenter->dumpSection = "";
  presenter->tMPProPictureManager = pictures->ref();
  tw.step();

  auto step = std::make_shared<Dialogue>();
  // The marker comes last, after a line break, so the typing has ordinary text to show before it
  // reaches the marker.
  step->content.push_back(DialogLine("Eine Reihe Bäume:\n#pic=baumreihe.png@"));
  presenter->StartDialogue(step);
  int frames = 0;
  // The limit of 200 frames turns typing that never finishes into a failed check below instead of
  // a hanging test.
  for (; presenter->typingAnimationActive() && frames < 200; ++frames) {
    EXPECT_EQ(text->text.find("#pic"), std::string::npos) << text->text;
    EXPECT_TRUE(pictures->pictureObject().empty());
    // Steps of a hundredth of a second let the loop look at the text in its half-typed states.
    tw.step(1, 0.01);
  }
  // Without this, a line that appeared all at once would pass, as the checks in the loop would
  // hardly have run.
  EXPECT_GT(frames, 3);
  EXPECT_FALSE(presenter->typingAnimationActive());
  // Only the marker is cut out; the line break before it stays in the text.
  EXPECT_EQ(text->text, "Eine Reihe Bäume:\n");
  ASSERT_EQ(pictures->pictureObject().size(), 1u);
  EXPECT_EQ(pictures->pictureObject()[0]->name(), "baumreihe.png");
}

}  // namespace
}  // namespace fp::test
