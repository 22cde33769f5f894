// The real renderer draws the UI text: headless OpenGL through EGL, read back by pixels.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_service.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// Renders a label over a dark blue panel with the real renderer, reads the frame back and looks
// for yellow pixels in the box that the layout gives each character. Where no headless renderer
// can be created, the test is skipped with the reported reason and does not fail.
TEST(GlUiText, PerspektiveUmlautsShowInk) {
  TestWorld tw;
  std::string error;
  auto renderer = createHeadlessRenderer(800, 600, tw.log(), &error);
  if (!renderer) GTEST_SKIP() << "no headless OpenGL here: " << error;
  // The service takes over the renderer, so the local pointer is empty from here on.
  tw->addService(std::make_unique<RenderService>(tw.world(), std::move(renderer)));
  registerUiTypes(tw->registry());
  UiSystem& ui = installUi(tw.world());
  EXPECT_EQ(ui.screenSize(), Vec2(800, 600));

  Node* canvas = tw->createNode("Canvas");
  canvas->addComponent<RectTransform>();
  canvas->addComponent<Canvas>();
  // Created before the label, so as the earlier sibling it is drawn beneath the text. At 760 x 140
  // it reaches past the label on all sides.
  Node* back = tw->createNode("Back", canvas);
  back->addComponent<RectTransform>()->sizeDelta = {760, 140};
  back->addComponent<UiImage>()->color = {0, 0, 0.5f, 1};
  Node* label = tw->createNode("Label", canvas);
  auto* rt = label->addComponent<RectTransform>();
  rt->sizeDelta = {700, 120};
  auto* text = label->addComponent<UiText>();
  text->text = "Perspektive äöüß";
  text->fontSize = 48;
  text->color = {1, 1, 0, 1};
  tw.step(2);

  const Image img = tw->service<RenderService>()->readPixels();
  ASSERT_EQ(img.width, 800);
  ASSERT_EQ(img.height, 600);
  auto screen = ui.screenRectOf(*rt);
  ASSERT_TRUE(screen);
  // Layout positions are relative to the pivot; adding this origin turns them into screen points.
  const Vec2 origin = screen->min - rt->rect().min;
  const TextLayout& l = text->layout();
  for (const auto& c : l.chars) {
    if (c.whitespace) continue;
    // Yellow ink (red and green high, blue low) inside the character's box.
    const Vec2 lo = origin + c.bottomLeft, hi = origin + c.topRight;
    int ink = 0;
    for (int y = static_cast<int>(lo.y); y <= static_cast<int>(hi.y); ++y)
      for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x) {
        // Screen y counts up from the bottom and image rows down from the top, so y = 0 maps to
        // row 599.
        const Color p = img.pixel(x, 600 - 1 - y);
        // A bare panel pixel has red 0 and blue 0.5 and fails on both, so only text can count as
        // ink.
        if (p.r > 0.5f && p.g > 0.5f && p.b < 0.4f) ++ink;
      }
    EXPECT_GT(ink, 3) << "no ink for U+" << std::hex << uint32_t(c.cp);
  }
  // The panel behind shows its blue between the words.
  const LaidOutChar& space = l.chars[11];
  // The middle of the space's advance, 8 units above the baseline, where neither neighbouring word
  // reaches.
  const Vec2 gap = origin + Vec2(space.penX + 0.5f * space.advance, space.baseline + 8);
  const Color g = img.pixel(static_cast<int>(gap.x), 600 - 1 - static_cast<int>(gap.y));
  EXPECT_NEAR(g.b, 0.5f, 0.05f);
  EXPECT_LT(g.r, 0.1f);
}

// Draws a button on a canvas that stands in the world, reads the pixel at the screen centre that
// the UI system reports for it, then presses there. Drawing and hit testing have to agree: the
// same point must be red and must give one click.
TEST(GlUiText, WorldCanvasIsDrawnWhereItsRayHits) {
  TestWorld tw;
  std::string error;
  auto renderer = createHeadlessRenderer(640, 480, tw.log(), &error);
  if (!renderer) GTEST_SKIP() << "no headless OpenGL here: " << error;
  tw->addService(std::make_unique<RenderService>(tw.world(), std::move(renderer)));
  registerUiTypes(tw->registry());
  UiSystem& ui = installUi(tw.world());
  Node* camNode = tw->createNode("Main Camera");
  camNode->setTag("MainCamera");
  auto* cam = camNode->addComponent<Camera>();
  cam->clearFlags = CameraClear::SolidColor;
  cam->backgroundColor = {0, 0, 0, 1};

  Node* canvas = tw->createNode("Panel");
  canvas->addComponent<RectTransform>()->sizeDelta = {400, 300};
  canvas->addComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
  canvas->setPosition({-0.2f, 0.1f, 3});
  canvas->setEulerAngles({0, 20, 0});
  // At 0.002 the 400 x 300 canvas measures 0.8 x 0.6 world units, and the button's offset (60,
  // -40) becomes (0.12, -0.08) before the 20 degree turn.
  canvas->setLocalScale(Vec3(0.002f));
  Node* b = tw->createNode("Button", canvas);
  auto* brt = b->addComponent<RectTransform>();
  brt->anchoredPosition = {60, -40};
  brt->sizeDelta = {100, 60};
  b->addComponent<UiImage>()->color = {1, 0, 0, 1};
  int clicks = 0;
  b->addComponent<Button>()->onClick.addListener([&] { ++clicks; });
  tw.step(2);

  const auto centre = ui.screenCenterOf(*b);
  ASSERT_TRUE(centre);
  const Image img = tw->service<RenderService>()->readPixels();
  const Color at = img.pixel(static_cast<int>(centre->x), 480 - 1 - static_cast<int>(centre->y));
  EXPECT_GT(at.r, 0.8f);
  EXPECT_LT(at.g, 0.2f);
  // A corner must still show the black clear colour, which rules out red all over the frame.
  const Color away = img.pixel(5, 5);
  EXPECT_LT(away.r, 0.1f);
  auto* events = tw->service<UiEventSystem>();
  // Press and release at one point make up a click.
  events->setPointer(UiEventSystem::kMouse, *centre, true);
  events->setPointer(UiEventSystem::kMouse, *centre, false);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace fp::test
