// The window path: an SDL2 window with a 3.3 core context draws the same picture as
// the headless path. Needs a video driver with GL (SDL's offscreen driver on EGL, or a
// display); skips with the reason otherwise.
#include <gtest/gtest.h>

#include <SDL.h>

#include "tests/platform/render/render_test_support.h"

namespace fp {
namespace {

TEST(WindowRenderer, DrawsTheSamePictureAsHeadless) {
  test::TestWorld tw;
  registerRenderTypes(tw->registry());
  WindowOptions o;
  o.width = 96;
  o.height = 64;
  o.vsync = false;
  std::string why;
  auto r = createWindowRenderer(o, tw.log(), &why);
  if (!r) GTEST_SKIP() << "no window with OpenGL 3.3: " << why;
  auto* sdl = dynamic_cast<SdlWindow*>(&r->context());
  ASSERT_TRUE(sdl);
  EXPECT_TRUE(sdl->window());
  auto& service = tw->addService(std::make_unique<RenderService>(tw.world(), std::move(r)));
  Node* n = tw->createNode("Cam");
  n->setPosition({0, 0, -5});
  auto* cam = n->addComponent<Camera>();
  cam->clearFlags = CameraClear::SolidColor;
  cam->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
  tw.step(2);
  const Image img = service.readPixels();
  EXPECT_EQ(img.width, service.width());
  EXPECT_GT(img.width, 0);
  EXPECT_TRUE(test::near(img.pixel(img.width / 2, 1), {0.2f, 0.4f, 0.6f, 1}));
}

}  // namespace
}  // namespace fp
