// The slider with its number field driven by the learner: typing into the field and
// dragging the slider through the event system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "tests/platform/ui/ui_fixture.h"
#include "ui/ui_slider_with_text.h"

namespace fp::test {
namespace {

// Couples a slider running to 100 with a number field under one root and works both through mouse
// and key events. The tests compare three views of one value: the slider's own scale, the field's
// text with its unit sign, and the fraction collected in `reported` from valueChanged. The
// constructor takes one step before it sets 0.3, so the field starts at "30.0%" and the slider at
// 30.
class SliderTypingTest : public UiFixture {
 protected:
  SliderTypingTest() {
    Node* canvas = makeCanvas();
    Node* root = makeRect(canvas, "Opacity", {0, 0}, {400, 100});
    sliderNode = makeRect(root, "Slider", {0, 20}, {200, 20});
    sliderNode->addComponent<UiImage>();
    slider = sliderNode->addComponent<Slider>();
    slider->maxValue = 100;
    fieldNode = makeRect(root, "Field", {0, -30}, {200, 30});
    fieldNode->addComponent<UiImage>();
    Node* textNode = makeRect(fieldNode, "Text", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto* text = textNode->addComponent<UiText>();
    text->fontSize = 18;
    field = fieldNode->addComponent<InputField>();
    field->textComponent = text->refAs<UiText>();
    coupled = root->addComponent<UISliderWithText>();
    coupled->slider = slider->refAs<Slider>();
    coupled->inputField = field->refAs<InputField>();
    coupled->valueChanged.addListener([this](float v) { reported.push_back(v); });
    tw.step();
    coupled->SetValueWithoutNotify(0.3f);
  }

  std::vector<float> reported;
  Node* sliderNode = nullptr;
  Node* fieldNode = nullptr;
  Slider* slider = nullptr;
  InputField* field = nullptr;
  UISliderWithText* coupled = nullptr;
};

TEST_F(SliderTypingTest, TypedTextPastTheRangeIsHeldAndShownWhenEditingEnds) {
  click(centreOf(fieldNode));
  ASSERT_TRUE(field->isFocused());
  // Without selecting everything first, the typed characters would join the existing "30.0%"
  // instead of replacing it.
  events->key(UiKey::SelectAll);
  events->typeText("150");
  EXPECT_FLOAT_EQ(slider->value, 100);
  // Calling back() on an empty vector is undefined, so the test stops here if nothing was
  // reported.
  ASSERT_FALSE(reported.empty());
  // The report is a fraction of the slider's range: 150 is held at 100, and 100 / 100 gives 1.
  EXPECT_FLOAT_EQ(reported.back(), 1);
  events->key(UiKey::Enter);
  EXPECT_EQ(field->text, "100.0%");
}

TEST_F(SliderTypingTest, AnEditedTextThatKeepsTheUnitSignCountsAsZero) {
  EXPECT_EQ(field->text, "30.0%");
  click(centreOf(fieldNode));
  ASSERT_TRUE(field->isFocused());
  events->key(UiKey::SelectAll);
  events->typeText("45%");
  EXPECT_FLOAT_EQ(slider->value, 0) << "not the 45 typed before the sign, nor the 30 before";
  EXPECT_FLOAT_EQ(reported.back(), 0);
}

TEST_F(SliderTypingTest, DraggingTheSliderWritesTheField) {
  const Vec2 c = centreOf(sliderNode);  // the track runs 200 pixels wide around it
  // The track reaches from c.x - 100 to c.x + 100, so this point lies 150 / 200 = 0.75 along it.
  events->mouseMove({c.x + 50, c.y});
  events->mouseButton(PointerButton::Left, true);
  events->mouseButton(PointerButton::Left, false);
  EXPECT_NEAR(slider->value, 75, 0.01);
  EXPECT_EQ(field->text, "75.0%");
  EXPECT_NEAR(reported.back(), 0.75f, 1e-4);
}

}  // namespace
}  // namespace fp::test
