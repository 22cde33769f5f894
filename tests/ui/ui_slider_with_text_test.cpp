// The slider with its number field: both ways stay in step, held to the slider's range,
// and a field text that is not a number counts as 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "tests/support/test_world.h"
#include "ui/ui_slider_with_text.h"

namespace fp::test {
namespace {

struct SliderFieldFixture : ::testing::Test {
  TestWorld tw;
  Slider* slider = nullptr;
  InputField* field = nullptr;
  UISliderWithText* coupled = nullptr;
  std::vector<float> reported;

  void SetUp() override {
    Node* root = tw->createNode("Opacity");
    slider = tw->createNode("Slider", root)->addComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 100;
    field = tw->createNode("Field", root)->addComponent<InputField>();
    coupled = root->addComponent<UISliderWithText>();
    coupled->slider = slider->refAs<Slider>();
    coupled->inputField = field->refAs<InputField>();
    coupled->valueChanged.addListener([this](float v) { reported.push_back(v); });
    tw.step();
    // A valid value first, so a text that does not parse cannot pass by keeping it.
    coupled->SetValueWithoutNotify(0.3f);
  }
};

struct FieldCase {
  const char* typed;
  float slider;    // the slider's value afterwards
  float reported;  // what valueChanged got
};

TEST_F(SliderFieldFixture, TypingIntoTheFieldMovesTheSliderWithinItsRange) {
  const FieldCase cases[] = {
      {"75", 75, 0.75f},        {"12.5", 12.5f, 0.125f}, {"12,5", 12.5f, 0.125f}, {" 40 ", 40, 0.4f},
      {"0", 0, 0},              {"100", 100, 1},          {"150", 100, 1},         {"-20", 0, 0},
      {"50%", 0, 0},            {"50.0%", 0, 0},          {"", 0, 0},              {"abc", 0, 0},
      {"inf", 0, 0},            {"nan", 0, 0},            {"1e9", 100, 1},         {"5 0", 0, 0},
  };
  for (const auto& c : cases) {
    coupled->SetValueWithoutNotify(0.3f);
    reported.clear();
    field->SetText(c.typed);  // as typing does: the field notifies
    EXPECT_FLOAT_EQ(slider->value, c.slider) << "typed '" << c.typed << "'";
    ASSERT_EQ(reported.size(), 1u) << "typed '" << c.typed << "'";
    EXPECT_FLOAT_EQ(reported[0], c.reported) << "typed '" << c.typed << "'";
    EXPECT_EQ(field->text, c.typed) << "the field keeps what is being typed";
  }
}

struct SliderCase {
  float moved;     // asked of the slider
  const char* shown;
  float reported;
};

TEST_F(SliderFieldFixture, MovingTheSliderWritesTheFieldAndReportsAFraction) {
  const SliderCase cases[] = {
      {50, "50.0%", 0.5f}, {12.34f, "12.3%", 0.1234f}, {0, "0.0%", 0}, {100, "100.0%", 1},
      {150, "100.0%", 1},  {-3, "0.0%", 0},             {99.96f, "100.0%", 0.9996f},
  };
  for (const auto& c : cases) {
    coupled->SetValueWithoutNotify(0.3f);
    reported.clear();
    slider->SetValue(c.moved);
    EXPECT_EQ(field->text, c.shown) << "moved to " << c.moved;
    ASSERT_EQ(reported.size(), 1u) << "moved to " << c.moved;
    EXPECT_FLOAT_EQ(reported[0], slider->value / 100) << "moved to " << c.moved;
    EXPECT_NEAR(reported[0], c.reported, 1e-6) << "moved to " << c.moved;
  }
}

TEST_F(SliderFieldFixture, AFieldValueFromOutsideTheRangeIsHeldToIt) {
  reported.clear();
  coupled->SetInputFieldValue(250);  // a scene binding may pass anything
  EXPECT_EQ(field->text, "100.0%");
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_FLOAT_EQ(reported[0], 1);
}

TEST_F(SliderFieldFixture, SetValueWithoutNotifyShowsPercentAndTellsNobody) {
  reported.clear();
  int sliderEvents = 0, fieldEvents = 0;
  slider->onValueChanged.addListener([&](float) { ++sliderEvents; });
  field->onValueChanged.addListener([&](std::string) { ++fieldEvents; });
  const struct {
    float v;
    float slider;
    const char* shown;
  } cases[] = {{0.5f, 50, "50.0%"}, {0.257f, 25.7f, "25.7%"}, {2, 100, "100.0%"}, {-1, 0, "0.0%"}};
  for (const auto& c : cases) {
    coupled->SetValueWithoutNotify(c.v);
    EXPECT_NEAR(slider->value, c.slider, 1e-4) << c.v;
    EXPECT_EQ(field->text, c.shown) << c.v;
  }
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(sliderEvents, 0);
  EXPECT_EQ(fieldEvents, 0);
}

TEST_F(SliderFieldFixture, WhenEditingEndsTheFieldShowsWhatTheSliderTook) {
  for (auto [typed, shown] : {std::pair{"150", "100.0%"}, {"50%", "0.0%"}, {"42", "42.0%"}}) {
    field->SetText(typed);
    field->onEndEdit.invoke(field->text);
    EXPECT_EQ(field->text, shown) << typed;
  }
}

TEST_F(SliderFieldFixture, AnotherUnitAndScale) {
  slider->maxValue = 1;
  coupled->unit = " m";
  coupled->resultScaleFactor = 1;
  reported.clear();
  field->SetText("0.25");
  EXPECT_FLOAT_EQ(slider->value, 0.25f);
  slider->SetValue(0.75f);
  EXPECT_EQ(field->text, "0.8 m");
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_FLOAT_EQ(reported[0], 0.25f);
  EXPECT_FLOAT_EQ(reported[1], 0.75f);
}

TEST(SliderWithText, PlainNumbersOnly) {
  EXPECT_EQ(parsePlainNumber("3.5"), 3.5f);
  EXPECT_EQ(parsePlainNumber("+3"), 3.0f);
  EXPECT_EQ(parsePlainNumber("-0,5"), -0.5f);
  EXPECT_FALSE(parsePlainNumber("3.5%"));
  EXPECT_FALSE(parsePlainNumber("%"));
  EXPECT_FALSE(parsePlainNumber("  "));
  EXPECT_FALSE(parsePlainNumber("1.2.3"));
  EXPECT_FALSE(parsePlainNumber("infinity"));
}

TEST(SliderWithText, MissingWidgetsWarnAndNothingBreaks) {
  TestWorld tw;
  auto* c = tw->createNode("Lonely")->addComponent<UISliderWithText>();
  tw.step();
  EXPECT_TRUE(tw.log().contains("'Lonely' has no slider"));
  EXPECT_TRUE(tw.log().contains("'Lonely' has no number field"));
  std::vector<float> got;
  c->valueChanged.addListener([&](float v) { got.push_back(v); });
  c->SetSliderValue("20");
  c->SetInputFieldValue(30);
  c->SetValueWithoutNotify(0.1f);
  EXPECT_EQ(got, (std::vector<float>{0.2f, 0.3f}));
}

struct RangeCase {
  float before;      // shown value before the range changes
  float lo, hi;      // the new range
  float after;       // the caller's own value, set next
  float expected;    // what the slider shows at the end
};

// A caller that sets a new range and then its value is heard with its value only: the
// range alone moves no listener (which would store the clamped value as the learner's).
TEST_F(SliderFieldFixture, ANewRangeBeforeTheValueDoesNotClobberIt) {
  const RangeCase cases[] = {
      {60, 0.1f, 10, 5, 5},      // from a wide range to a narrow one below the old value
      {5, 1, 179, 60, 60},       // and back
      {50, 60, 100, 50, 60},     // the value itself below the new range: held to it
      {80, 0, 100, 80, 80},      // nothing changes
  };
  for (const auto& c : cases) {
    slider->SetRange(0, 1000);
    slider->SetValueWithoutNotify(c.before);
    reported.clear();
    coupled->SetRange(c.lo, c.hi);
    EXPECT_TRUE(reported.empty()) << "range [" << c.lo << ", " << c.hi << "] notified " << reported.size();
    EXPECT_EQ(field->text, coupled->formatValue(slider->value)) << "the field follows the range";
    slider->SetValue(c.after);
    EXPECT_FLOAT_EQ(slider->value, c.expected);
    // Heard once with the caller's value, unless that is where the range left it.
    if (c.expected != std::clamp(c.before, c.lo, c.hi)) {
      ASSERT_EQ(reported.size(), 1u) << c.after;
      EXPECT_FLOAT_EQ(reported[0], c.expected / 100);
    } else {
      EXPECT_TRUE(reported.empty()) << c.after;
    }
  }
}

TEST(SliderWithText, RegisteredByItsNames) {
  TestWorld tw;
  Registry& r = tw->registry();
  registerUISliderWithText(r);
  const TypeInfo* t = r.find("UISliderWithText");
  ASSERT_NE(t, nullptr);
  for (const char* s : {"valueChanged", "slider", "inputField", "unit", "resultScaleFactor"})
    EXPECT_NE(t->findSetting(s), nullptr) << s;
  for (const char* op : {"SetValueWithoutNotify", "SetInputFieldValue", "SetSliderValue"})
    EXPECT_NE(t->findOp(op), nullptr) << op;
  auto made = r.create("UISliderWithText");
  auto* c = dynamic_cast<UISliderWithText*>(made.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->unit, "%");
  EXPECT_FLOAT_EQ(c->resultScaleFactor, 100);
}

}  // namespace
}  // namespace fp::test
