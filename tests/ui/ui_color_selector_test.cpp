// The windows' colour chooser: the ring of dots clockwise from the top with greys to fill
// it, using and storing dot colours, the red, green and blue sliders, and one caller
// listening at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "course/register_course_types.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"
#include "ui/register_course_ui_types.h"
#include "ui/ui_color_selector.h"
#include "ui/ui_slider_with_text.h"

namespace fp::test {
namespace {

// Builds a small colour chooser by hand, presses its dots and calls its setters, then compares the
// chosen colour, the sliders and what onColorPicked announced. A colour travels from a dot's Use
// button into the chosen colour, the preview image and the sliders, and Store takes it the other
// way, into a dot. SetStartColor opens the chooser, builds the ring if needed and drops earlier
// listeners, so a caller has to add its own listener after that call. The fixture leaves the
// sliders unbound from SetR, SetG and SetB; the template test at the end covers that link.
struct ChooserFixture : ::testing::Test {
  TestWorld tw;
  UIColorSelector* chooser = nullptr;
  UISliderWithText* sliders[3] = {};
  Node* dotParent = nullptr;

  void SetUp() override {
    registerCourseTypes(tw->registry());
    registerUiTypes(tw->registry());
    registerCourseUiTypes(tw->registry());
    Node* root = tw->createNode("Colour chooser");
    root->addComponent<RectTransform>();
    dotParent = tw->createNode("Dots", root);
    dotParent->addComponent<RectTransform>();
    Node* dot = tw->createNode("Dot", dotParent);
    dot->addComponent<RectTransform>();
    // Use has to be created before Store: child 0 carries the image that shows the dot's colour,
    // and the helpers below find both buttons by child index.
    Node* use = tw->createNode("Use", dot);
    use->addComponent<RectTransform>();
    use->addComponent<UiImage>();
    use->addComponent<Button>();
    Node* store = tw->createNode("Store", dot);
    store->addComponent<RectTransform>();
    store->addComponent<Button>();
    Node* chosen = tw->createNode("Chosen", root);
    chosen->addComponent<RectTransform>();
    auto* chosenImage = chosen->addComponent<UiImage>();
    chooser = root->addComponent<UIColorSelector>();
    chooser->colorDot = dot->ref();
    chooser->colorDotParent = dotParent->ref();
    chooser->choseColor = chosenImage->refAs<UiImage>();
    const char* names[3] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
      Node* n = tw->createNode(names[i], root);
      auto* s = tw->createNode("Slider", n)->addComponent<Slider>();
      s->minValue = 0;
      // With the default resultScaleFactor of 100, a range of 0 to 100 puts a component of 0.2 at
      // 20 on the slider.
      s->maxValue = 100;
      auto* f = tw->createNode("Field", n)->addComponent<InputField>();
      sliders[i] = n->addComponent<UISliderWithText>();
      sliders[i]->slider = s->refAs<Slider>();
      sliders[i]->inputField = f->refAs<InputField>();
    }
    chooser->RSlider = sliders[0]->refAs<UISliderWithText>();
    chooser->GSlider = sliders[1]->refAs<UISliderWithText>();
    chooser->BSlider = sliders[2]->refAs<UISliderWithText>();
    tw.step();
  }

  // images holds the UiImage on each Use node, so the dot itself is one level up. at() throws when
  // the ring has not been built or is shorter than i.
  Node* dot(size_t i) { return chooser->images.at(i)->node()->parent(); }
  Button* useButton(size_t i) { return dot(i)->child(0)->getComponent<Button>(); }
  Button* storeButton(size_t i) { return dot(i)->child(1)->getComponent<Button>(); }
  float sliderValue(int i) { return sliders[i]->slider->value; }
};

TEST_F(ChooserFixture, TwelveDotsRunClockwiseFromTheTopAndEndInGreys) {
  chooser->Init();
  ASSERT_EQ(chooser->images.size(), 12u);
  // The first eight are the default colours. The four places left over are filled with greys
  // falling by 1/4 each: 1, 0.75, 0.5, 0.25.
  const Color expected[12] = {{0, 0, 0, 1},    {1, 1, 1, 1},    {1, 0, 0, 1},       {0, 1, 0, 1},
                              {0, 0, 1, 1},    {0, 1, 1, 1},    {1, 0, 1, 1},       {1, 0.92156863f, 0.015686275f, 1},
                              {1, 1, 1, 1},    {0.75f, 0.75f, 0.75f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.25f, 0.25f, 0.25f, 1}};
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(chooser->images[i]->color[k], expected[i][k], 1e-6f);
    // Neighbouring dots are 30 degrees apart. Sine for x and cosine for y put dot 0 at the top (0,
    // 10) and dot 3 at the right (10, 0), which makes the order clockwise.
    const float a = 2 * 3.14159265f * static_cast<float>(i) / 12;
    const Vec2 at = dot(i)->getComponent<RectTransform>()->anchoredPosition;
    EXPECT_NEAR(at.x, std::sin(a) * 10, 1e-4f);
    EXPECT_NEAR(at.y, std::cos(a) * 10, 1e-4f);
    // 57.29578 turns radians into degrees, and the minus sign makes the turn clockwise: dot 3 is
    // turned by -90 degrees.
    const Quat turn = quatFromEuler({0, 0, -57.29578f * a});
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(dot(i)->localRotation(), turn)), 1, 1e-5f) << "turned by -a about the screen axis";
    EXPECT_EQ(dot(i)->parent(), dotParent);
  }
  EXPECT_EQ(chooser->images[3]->node()->parent()->child(0), chooser->images[3]->node()) << "child 0 shows the colour";
  chooser->Init();
  EXPECT_EQ(chooser->images.size(), 12u) << "built once";
}

TEST_F(ChooserFixture, AFullListNeedsNoGreys) {
  // Six is fewer than the eight defaults, so the ring takes the first six and ends in the sixth,
  // cyan; the default list itself is not shortened.
  chooser->paletteColorCount = 6;
  chooser->Init();
  EXPECT_EQ(chooser->images.size(), 6u);
  EXPECT_EQ(chooser->defaultColor.size(), 8u);
  EXPECT_EQ(chooser->images[5]->color, Color(0, 1, 1, 1));
}

TEST_F(ChooserFixture, UsingADotAnnouncesItsColourAndSetsTheSliders) {
  std::vector<Color> heard;
  chooser->SetStartColor({0.1f, 0.2f, 0.3f, 1});
  // Added after SetStartColor, which would otherwise remove it.
  chooser->onColorPicked.addListener([&](Color c) { heard.push_back(c); });
  EXPECT_NEAR(sliderValue(0), 10, 1e-3f);
  EXPECT_NEAR(sliderValue(1), 20, 1e-3f);
  EXPECT_NEAR(sliderValue(2), 30, 1e-3f);
  std::vector<float> sliderHeard;
  sliders[0]->valueChanged.addListener([&](float v) { sliderHeard.push_back(v); });
  useButton(2)->Press();  // red
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], Color(1, 0, 0, 1));
  EXPECT_EQ(chooser->GetColor(), Color(1, 0, 0, 1));
  EXPECT_EQ(chooser->choseColor->color, Color(1, 0, 0, 1));
  EXPECT_NEAR(sliderValue(0), 100, 1e-3f);
  EXPECT_NEAR(sliderValue(1), 0, 1e-3f);
  EXPECT_TRUE(sliderHeard.empty()) << "the sliders are set without notifying";
}

TEST_F(ChooserFixture, StoringPutsTheChosenColourIntoTheDot) {
  chooser->SetStartColor({0.3f, 0.6f, 0.9f, 1});
  storeButton(10)->Press();
  EXPECT_EQ(chooser->images[10]->color, Color(0.3f, 0.6f, 0.9f, 1));
  // Black is chosen in between, so the colour read at the end can only have come from the dot.
  chooser->SetNewColor(Color(0, 0, 0, 1));
  useButton(10)->Press();
  EXPECT_EQ(chooser->GetColor(), Color(0.3f, 0.6f, 0.9f, 1));
}

TEST_F(ChooserFixture, EachSliderReplacesOneComponent) {
  std::vector<Color> heard;
  chooser->SetStartColor({0.2f, 0.4f, 0.6f, 1});
  chooser->onColorPicked.addListener([&](Color c) { heard.push_back(c); });
  // The setters take fractions from 0 to 1, not slider positions. Each call announces the whole
  // colour and builds on the one before, so the second still carries the red of 0.9.
  chooser->SetR(0.9f);
  chooser->SetG(0.1f);
  chooser->SetB(0.5f);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], Color(0.9f, 0.4f, 0.6f, 1));
  EXPECT_EQ(heard[1], Color(0.9f, 0.1f, 0.6f, 1));
  EXPECT_EQ(heard[2], Color(0.9f, 0.1f, 0.5f, 1));
  EXPECT_EQ(chooser->choseColor->color, heard[2]);
}

TEST_F(ChooserFixture, OpeningForASecondCallerLeavesOnlyThatOneListening) {
  int first = 0, second = 0;
  chooser->SetStartColor(Color(0, 0, 0, 1));
  chooser->onColorPicked.addListener([&](Color) { ++first; });
  chooser->SetStartColor({1, 1, 1, 1});
  chooser->onColorPicked.addListener([&](Color) { ++second; });
  chooser->SetNewColor({0.5f, 0.5f, 0.5f, 1});
  // Zero also shows that the second SetStartColor did not announce its colour to the first caller
  // on its way in.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(chooser->onColorPicked.runtimeListenerCount(), 1u);
}

TEST_F(ChooserFixture, ClosingDropsTheListenerAndOpeningShowsTheChooser) {
  int heard = 0;
  chooser->SetStartColor(Color(0, 0, 0, 1));
  chooser->onColorPicked.addListener([&](Color) { ++heard; });
  chooser->node()->setActive(false);
  // The listener is gone as soon as the node is hidden, with no step needed.
  EXPECT_EQ(chooser->onColorPicked.runtimeListenerCount(), 0u);
  chooser->SetNewColor({1, 0, 0, 1});
  EXPECT_EQ(heard, 0);
  chooser->SetStartColor({0, 1, 0, 1});
  EXPECT_TRUE(chooser->node()->activeSelf());
  EXPECT_EQ(chooser->GetColor(), Color(0, 1, 0, 1));
}

}  // namespace
}  // namespace fp::test

namespace fp::test {
namespace {

// The chooser as the windows get it, from its template: opened on a colour, its ring
// built, and a slider moved by the learner reaching the listener through the scene's
// binding.
TEST(ColorSelectorTemplate, OpensBuildsItsRingAndItsSlidersPickColours) {
  TestWorld tw;
  // The types have to be registered before the template is instantiated, since its components are
  // looked up in the registry by name.
  registerCourseTypes(tw->registry());
  registerUiTypes(tw->registry());
  registerCourseUiTypes(tw->registry());
  std::string err;
  auto t = tw->assets().templateFile("ColorSelector", &err);
  ASSERT_TRUE(t) << err;
  Node* n = tw->instantiate(*t, nullptr);
  ASSERT_NE(n, nullptr);
  tw.step();
  EXPECT_FALSE(n->activeSelf()) << "starts closed";
  auto* chooser = n->getComponent<UIColorSelector>();
  ASSERT_NE(chooser, nullptr);
  std::vector<Color> heard;
  chooser->SetStartColor({0.2f, 0.4f, 0.6f, 1});
  chooser->onColorPicked.addListener([&](Color c) { heard.push_back(c); });
  tw.step();
  EXPECT_TRUE(n->activeSelf());
  EXPECT_EQ(chooser->images.size(), 12u);
  EXPECT_EQ(tw.warnings(""), 0u);
  Slider* red = chooser->RSlider->slider.get();
  ASSERT_NE(red, nullptr);
  EXPECT_NEAR(red->value, 20, 1e-3f);
  // SetValue notifies, unlike the way the chooser sets its sliders: 50 becomes 50 / 100 = 0.5 and
  // arrives as the new red.
  red->SetValue(50);
  ASSERT_EQ(heard.size(), 1u);
  // Red has passed through the slider's scaling and gets a tolerance; green and blue are not
  // touched by a red change and must be exactly equal.
  EXPECT_TRUE(std::abs(heard[0].r - 0.5f) < 1e-5f && heard[0].g == 0.4f && heard[0].b == 0.6f);
  EXPECT_EQ(chooser->choseColor->color, heard[0]);
}

}  // namespace
}  // namespace fp::test
