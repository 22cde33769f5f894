// UI built from a scene file, the way the course's scenes describe their windows.
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "platform/core/registry.h"
#include "tests/platform/ui/ui_fixture.h"

namespace fp::test {
namespace {

// A scene component with operations for the UI's events to call.
class Counter : public Component {
 public:
  int hits = 0;
  float last = -1;
  void Hit() { ++hits; }
  void Take(float v) { last = v; }
};

class SceneFileTest : public UiFixture {
 protected:
  SceneFileTest() { tw->registry().add<Counter>("Counter").op("Hit", &Counter::Hit).op("Take", &Counter::Take); }
};

TEST_F(SceneFileTest, ButtonAndSliderFromAScene) {
  const auto scene = nlohmann::json::parse(R"({
    "name": "ui",
    "nodes": [
      {"id": "logic", "name": "Logic", "components": [{"type": "Counter"}]},
      {"id": "canvas", "name": "Canvas", "layer": 5, "components": [
          {"type": "RectTransform"},
          {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "scaleMode": "ScaleWithScreenSize",
           "referenceResolution": [400, 300]}],
       "children": [
        {"id": "proceed", "name": "ProceedButton", "components": [
            {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
             "anchoredPosition": [-10, 10], "sizeDelta": [80, 30]},
            {"type": "Image", "color": [0.2, 0.4, 0.8, 1]},
            {"type": "Button", "onClick": [{"target": "#logic/Counter", "op": "Hit"}],
             "colors": {"normalColor": [1, 1, 1, 1], "fadeDuration": 0}}],
         "children": [
          {"id": "caption", "name": "Button_Text", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "Text", "text": "<b>Weiter</b>", "fontSize": 14, "horizontalAlignment": "Center",
               "verticalAlignment": "Middle", "color": [1, 1, 1, 1]}]}
         ]},
        {"id": "slider", "name": "Slider", "components": [
            {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [200, 20]},
            {"type": "Image"},
            {"type": "Slider", "maxValue": 100, "value": 20,
             "onValueChanged": [{"target": "#logic/Counter", "op": "Take"}]}]}
       ]}
    ]})");
  auto err = tw->loadSceneJson(scene, "ui");
  ASSERT_FALSE(err) << err->message();
  tw.step();
  Node* button = tw->find("Canvas/ProceedButton");
  ASSERT_NE(button, nullptr);
  auto* counter = tw->find("Logic")->getComponent<Counter>();
  // The canvas is scaled by 2 (800 x 600 over 400 x 300): the button sits 20 px from the corner.
  auto rect = ui->screenRectOf(*button->getComponent<RectTransform>());
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->min, Vec2(800 - 20 - 160, 20));
  EXPECT_EQ(rect->size, Vec2(160, 60));
  // The caption is on top of the button, but the click reaches the button.
  click(rect->center());
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(tw->find("Canvas/ProceedButton/Button_Text")->getComponent<UiText>()->layout().chars.size(), 6u);
  // Dragging the slider calls the bound operation with the value.
  events->mouseMove({400 + 100, 300});
  events->mouseButton(PointerButton::Left, true);
  events->mouseButton(PointerButton::Left, false);
  EXPECT_NEAR(counter->last, 75, 1e-3);
  // The state dump carries the screen rectangle and the text.
  const auto dump = tw->dumpState();
  EXPECT_NE(dump.dump().find("Weiter"), std::string::npos);
  EXPECT_NE(dump.dump().find("screenRect"), std::string::npos);
}

TEST_F(SceneFileTest, BadUiSettingsAreRejectedWithTheirPlace) {
  const auto scene = nlohmann::json::parse(R"({"nodes": [{"components": [
      {"type": "Text", "horizontalAlignment": "Sideways"}]}]})");
  auto err = tw->loadSceneJson(scene, "bad");
  ASSERT_TRUE(err);
  EXPECT_NE(err->message().find("Sideways"), std::string::npos);
  EXPECT_NE(err->message().find("horizontalAlignment"), std::string::npos);
}

}  // namespace
}  // namespace fp::test

namespace fp::test {
namespace {

// An image's own setting "type" (its kind) must not stand in for the component's type
// when a live node is copied.
TEST_F(SceneFileTest, ALiveCopyOfAnImageIsMade) {
  Node* dot = tw->createNode("Dot");
  dot->addComponent<RectTransform>();
  dot->addComponent<UiImage>()->color = {0.2f, 0.4f, 0.6f, 1};
  dot->addComponent<Button>();
  Node* copy = tw->instantiate(*dot, nullptr);
  ASSERT_NE(copy, nullptr) << (tw.log().lines().empty() ? std::string() : tw.log().lines().back().text);
  ASSERT_NE(copy->getComponent<UiImage>(), nullptr);
  EXPECT_EQ(copy->getComponent<UiImage>()->color, Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_NE(copy->getComponent<Button>(), nullptr);
}

}  // namespace
}  // namespace fp::test
