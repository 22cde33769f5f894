/*
 * Drives sliders, toggles and scroll views with simulated mouse input and compares their values,
 * notifications and positions with numbers worked out by hand. The widget tests build a tree under
 * an overlay canvas, step the world once and then send events in screen pixels, where (400, 300)
 * is the centre and y points up. The last test needs no tree: it checks the polygon for radial
 * fills directly.
 */
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "tests/platform/ui/ui_fixture.h"

namespace fp::test {
namespace {

using WidgetsTest = UiFixture;

TEST_F(WidgetsTest, SliderFollowsTheDrag) {
  Node* canvas = makeCanvas();
  Node* sliderNode = makeRect(canvas, "Slider", {0, 0}, {200, 20});
  sliderNode->addComponent<UiImage>();
  auto* slider = sliderNode->addComponent<Slider>();
  // The area stretches over the whole slider, while the fill starts with both x anchors at 0. The
  // slider shows its value by moving the fill's anchorMax.x.
  Node* area = makeRect(sliderNode, "Fill Area", {0, 0}, {0, 0}, {0, 0}, {1, 1});
  Node* fill = makeRect(area, "Fill", {0, 0}, {0, 0}, {0, 0}, {0, 1});
  fill->addComponent<UiImage>();
  slider->fillRect = fill->getComponent<RectTransform>()->refAs<RectTransform>();
  slider->minValue = 0;
  slider->maxValue = 10;
  std::vector<float> seen;
  slider->onValueChanged.addListener([&](float v) { seen.push_back(v); });
  tw.step();
  // The track runs from x = 300 to 500 on the screen.
  events->mouseMove({300 + 50, 300});
  events->mouseButton(PointerButton::Left, true);  // a press jumps to the pointer
  EXPECT_NEAR(slider->value, 2.5f, 1e-4);
  // 150 of 200 pixels is 0.75 of the range 0 to 10. The pointer's y may wander without changing
  // the value.
  events->mouseMove({300 + 150, 305});
  EXPECT_NEAR(slider->value, 7.5f, 1e-4);
  events->mouseMove({900, 300});  // past the end
  EXPECT_FLOAT_EQ(slider->value, 10);
  events->mouseButton(PointerButton::Left, false);
  // One call each for 2.5, 7.5 and 10; the release adds none.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FLOAT_EQ(fill->getComponent<RectTransform>()->anchorMax.x, 1);

  // Changing these two settings notifies nobody: the count of 4 further down is the earlier 3 plus
  // the one press.
  slider->wholeNumbers = true;
  slider->direction = SliderDirection::RightToLeft;
  events->mouseMove({300 + 62, 300});
  events->mouseButton(PointerButton::Left, true);
  events->mouseButton(PointerButton::Left, false);
  EXPECT_FLOAT_EQ(slider->value, 7);  // 69 % from the right, rounded
  // Rounding to whole numbers applies to values set from code too, with or without a notification.
  slider->SetValueWithoutNotify(3.4f);
  EXPECT_FLOAT_EQ(slider->value, 3);
  EXPECT_EQ(seen.size(), 4u);
  // Clamped to minValue before the listener runs, so it receives 0 and not -5.
  slider->SetValue(-5);
  EXPECT_FLOAT_EQ(slider->value, 0);
  EXPECT_EQ(seen.back(), 0);
}

TEST_F(WidgetsTest, TogglesAndGroups) {
  Node* canvas = makeCanvas();
  Node* groupNode = makeRect(canvas, "Group", {0, 0}, {400, 100});
  auto* group = groupNode->addComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<int> changes(3, 0);
  for (int i = 0; i < 3; ++i) {
    // The centres land at x = 280, 400 and 520 on the screen, leaving 20 pixels between
    // neighbours.
    Node* t = makeRect(groupNode, "T" + std::to_string(i), {-120.0f + 120.0f * static_cast<float>(i), 0}, {100, 40});
    t->addComponent<UiImage>();
    Node* check = makeRect(t, "Check", {0, 0}, {20, 20});
    auto* mark = check->addComponent<UiImage>();
    auto* tog = t->addComponent<Toggle>();
    tog->checkmark = mark->refAs<Graphic>();
    tog->group = group->refAs<ToggleGroup>();
    // i is captured by value because each listener outlives its pass of the loop.
    tog->onValueChanged.addListener([&changes, i](bool) { ++changes[static_cast<size_t>(i)]; });
    toggles.push_back(tog);
  }
  tw.step();
  click(centreOf(toggles[0]->node()));
  EXPECT_TRUE(toggles[0]->isOn);
  click(centreOf(toggles[1]->node()));
  EXPECT_FALSE(toggles[0]->isOn);
  EXPECT_TRUE(toggles[1]->isOn);
  // The first toggle counts 2: on by its own click, then off when the group switched it off for
  // the second. Being switched off by the group therefore notifies as well.
  EXPECT_EQ(changes, (std::vector<int>{2, 1, 0}));
  // The last one on stays on unless the group allows switching off.
  click(centreOf(toggles[1]->node()));
  EXPECT_TRUE(toggles[1]->isOn);
  group->allowSwitchOff = true;
  click(centreOf(toggles[1]->node()));
  EXPECT_FALSE(toggles[1]->isOn);
  // The mark's alpha is read only after some steps, which leaves time for a fade to end.
  tw.step(10);
  EXPECT_FLOAT_EQ(toggles[1]->checkmark->drawColor().a, 0);
  toggles[2]->SetIsOnWithoutNotify(true);
  EXPECT_EQ(changes[2], 0);
}

TEST_F(WidgetsTest, ScrollViewScrollsAndClamps) {
  Node* canvas = makeCanvas();
  Node* view = makeRect(canvas, "Scroll View", {0, 0}, {200, 100});
  view->addComponent<UiImage>();
  // Full width, 400 high and hung from the view's top edge. anchoredPosition.y is therefore 0 at
  // the top and 400 - 100 = 300 at the bottom.
  Node* content = makeRect(view, "Content", {0, 0}, {0, 400}, {0, 1}, {1, 1}, {0, 1});
  auto* scroll = view->addComponent<ScrollRect>();
  scroll->content = content->getComponent<RectTransform>()->refAs<RectTransform>();
  scroll->horizontal = false;
  // Clamping without inertia makes the position exact right after each event, so no steps are
  // needed before the checks.
  scroll->movementType = ScrollMovement::Clamped;
  scroll->inertia = false;
  std::vector<Node*> rows;
  for (int i = 0; i < 8; ++i) {
    // The view covers y 250 to 350 on the screen, so Row0 fills 300 to 350, Row1 250 to 300, and
    // Row2 starts just below the edge.
    Node* r = makeRect(content, "Row" + std::to_string(i), {0, -50.0f * static_cast<float>(i)}, {0, 50}, {0, 1}, {1, 1},
                       {0.5f, 1});
    r->addComponent<UiImage>();
    rows.push_back(r);
  }
  tw.step();
  // The test adds no mask itself; it comes with the ScrollRect.
  EXPECT_NE(view->getComponent<RectMask2D>(), nullptr);
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1);  // at the top
  // Row 2 reaches below the viewport; that part is masked.
  EXPECT_EQ(ui->raycastScreen({400, 260}).node, rows[1]);
  EXPECT_FALSE(ui->raycastScreen({400, 240}));
  auto* rt = content->getComponent<RectTransform>();
  events->mouseMove({400, 300});
  events->scroll({0, -1});  // towards the user: the content moves up
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 30);
  events->scroll({0, 50});  // far up again: clamped at the top
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 0);
  // Dragging up by 120 pixels.
  events->mouseButton(PointerButton::Left, true);
  events->mouseMove({400, 330});
  // The drag counts from the press at y = 300, so the 30 pixels of the first move are not lost:
  // 420 - 300 = 120.
  events->mouseMove({400, 420});
  events->mouseButton(PointerButton::Left, false);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 120);
  EXPECT_NEAR(scroll->normalizedPosition().y, 1 - 120.0f / 300.0f, 1e-4);
  // 0 is the bottom end, the reverse of anchoredPosition.y.
  scroll->setNormalizedPosition({0, 0});
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 300);
  tw.step();
  ui->updateLayout();
  // The content's top edge is now at 350 + 300 = 650, so Row6 covers 300 to 350.
  EXPECT_EQ(ui->raycastScreen({400, 320}).node, rows[6]);
}

TEST_F(WidgetsTest, ScrollViewSpringsBackAndGlides) {
  Node* canvas = makeCanvas();
  Node* view = makeRect(canvas, "Scroll View", {0, 0}, {200, 100});
  view->addComponent<UiImage>();
  Node* content = makeRect(view, "Content", {0, 0}, {0, 400}, {0, 1}, {1, 1}, {0, 1});
  auto* scroll = view->addComponent<ScrollRect>();
  scroll->content = content->getComponent<RectTransform>()->refAs<RectTransform>();
  scroll->horizontal = false;
  auto* rt = content->getComponent<RectTransform>();
  tw.step();
  // Pulling down past the top: the content follows less than the pointer (elastic).
  events->mouseMove({400, 300});
  events->mouseButton(PointerButton::Left, true);
  events->mouseMove({400, 290});
  // 100 pixels below the press; the bounds that follow demand some movement, but less than the
  // full 100.
  events->mouseMove({400, 200});
  const float pulled = rt->anchoredPosition.y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -100);
  events->mouseButton(PointerButton::Left, false);
  tw.step(30);
  EXPECT_NEAR(rt->anchoredPosition.y, 0, 0.01f);
  // A quick upward flick glides on after the release and stops inside the content.
  events->mouseMove({400, 260});
  events->mouseButton(PointerButton::Left, true);
  // A step after each move lets time pass between them, which a speed needs: 12 pixels per step,
  // 60 in all.
  for (int i = 1; i <= 5; ++i) {
    events->mouseMove({400, 260 + 12.0f * static_cast<float>(i)});
    tw.step();
  }
  events->mouseButton(PointerButton::Left, false);
  const float released = rt->anchoredPosition.y;
  EXPECT_GT(scroll->velocity().y, 0);
  tw.step(5);
  EXPECT_GT(rt->anchoredPosition.y, released);
  tw.step(300);
  // Exactly zero is wanted, so a glide that only fades to a tiny speed would fail.
  EXPECT_EQ(scroll->velocity(), Vec2(0, 0));
  EXPECT_GE(rt->anchoredPosition.y, 0);
  EXPECT_LE(rt->anchoredPosition.y, 300.01f);
}

TEST_F(WidgetsTest, RadialFillPolygon) {
  const UiRect r{{-1, -1}, {2, 2}};
  // An empty fill gives no points at all, not a flat polygon.
  EXPECT_TRUE(radialFillPolygon(r, 0, 0, true).empty());
  const auto quarter = radialFillPolygon(r, 0, 0.25f, true);
  ASSERT_GE(quarter.size(), 3u);
  // The first point is the centre, on which the fan in the area helper below relies.
  EXPECT_EQ(quarter[0], Vec2(0, 0));
  EXPECT_NEAR(quarter[1].x, 0, 1e-5);  // starts at the bottom
  EXPECT_NEAR(quarter[1].y, -1, 1e-5);
  EXPECT_NEAR(quarter.back().x, -1, 1e-5);  // clockwise from the bottom: ends on the left
  EXPECT_NEAR(quarter.back().y, 0, 1e-5);
  const auto half = radialFillPolygon(r, 2, 0.5f, false);  // from the top, anticlockwise
  EXPECT_NEAR(half.back().y, -1, 1e-5);
  // Area of the polygon (fan from the centre) is the filled fraction of the rectangle.
  auto area = [](const std::vector<Vec2>& p) {
    float a = 0;
    // Written as i + 1 < size so that an empty polygon does not wrap the unsigned size. The abs
    // below makes the winding irrelevant.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
      const Vec2 u = p[i] - p[0], v = p[i + 1] - p[0];
      a += 0.5f * std::abs(u.x * v.y - u.y * v.x);
    }
    return a;
  };
  // The rectangle's area is 4, so 1.5 is expected. A turn of 135 degrees passes one corner and
  // ends on the next; leaving out the passed corner would make the area too small.
  EXPECT_NEAR(area(radialFillPolygon(r, 1, 0.375f, true)), 4 * 0.375f, 1e-4);
}

}  // namespace
}  // namespace fp::test
