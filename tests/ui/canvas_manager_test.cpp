// The drawing canvas: its own 1024 x 1024 render texture, and DeleteCanvas wiping the
// drawing to the fill colour in both modes.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/render_service.h"
#include "tests/support/test_world.h"
#include "ui/canvas_manager.h"

namespace fp::test {
namespace {

// The three channels differ by 0.1 and the tolerance below is 0.01, so swapped channels or a plain
// white or black fill would be noticed.
const Color kPaper{0.9f, 0.8f, 0.7f, 1};

struct CanvasFixture : ::testing::Test {
  TestWorld tw;
  RenderService* render = nullptr;
  MeshRenderer* surface = nullptr;
  MaterialRef shared;
  TextureRef stamp = std::make_shared<Texture>(Image(8, 8, {1, 1, 1, 1}), "stamp");

  void SetUp() override {
    render = &tw->addService(std::make_unique<RenderService>(tw.world(), std::make_unique<NullRenderer>(320, 240)));
    shared = std::make_shared<Material>(nullptr, "Canvas");
    // The shared material starts with a brush, so that a test can see whether the canvas dropped
    // it or left it in place.
    shared->setTexture("_brush", stamp);
  }

  CanvasManager* build(bool renderTextureMode, Node** out = nullptr) {
    Node* n = tw->createNode("Canvas");
    // The node is off while the renderer, mode and colour are filled in, so the canvas starts with
    // its settings complete.
    n->setActive(false);
    surface = n->addComponent<MeshRenderer>();
    surface->setSharedMaterial(shared);
    auto* c = n->addComponent<CanvasManager>();
    c->MyRenderer = surface->refAs<MeshRenderer>();
    c->RenderTextureMode = renderTextureMode;
    c->fillColor = kPaper;
    n->setActive(true);
    tw.step();
    // The node is handed out on request, for a test that hangs further nodes below the canvas.
    if (out) *out = n;
    return c;
  }
};

TEST_F(CanvasFixture, GetsItsOwnRenderTextureAndDropsTheBrush) {
  CanvasManager* c = build(true);
  const TextureRef& t = c->renderTexture();
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->isRenderTarget());
  EXPECT_EQ(t->width(), 1024);
  EXPECT_EQ(t->height(), 1024);
  // The renderer's own material is checked, not the shared one. The canvas writes its texture
  // there, so other surfaces with the shared material do not change.
  MaterialRef own = surface->material();
  EXPECT_EQ(own->getTexture("_mainTexture"), t);
  EXPECT_EQ(own->getTexture("_brush"), nullptr);
  EXPECT_EQ(shared->getTexture("_mainTexture"), nullptr) << "the shared material is left alone";
}

TEST_F(CanvasFixture, DeleteCanvasClearsTheRenderTextureToTheFillColour) {
  CanvasManager* c = build(true);
  // The brush was already dropped at the start, so it is put back here. Otherwise the check after
  // DeleteCanvas would pass without any clearing.
  surface->material()->setTexture("_brush", stamp);  // a tool painted
  c->DeleteCanvas();
  EXPECT_EQ(surface->material()->getTexture("_brush"), nullptr);
  const Image img = render->readTexture(c->renderTexture());
  // The read-back must have delivered an image before a pixel is taken from it. The pixel at 512,
  // 512 lies in the middle of the 1024 x 1024 texture.
  ASSERT_FALSE(img.empty());
  const Color p = img.pixel(512, 512);
  EXPECT_NEAR(p.r, kPaper.r, 0.01);
  EXPECT_NEAR(p.g, kPaper.g, 0.01);
  EXPECT_NEAR(p.b, kPaper.b, 0.01);
}

TEST_F(CanvasFixture, WithoutRenderTexturesEveryPixelOfThePictureIsFilled) {
  auto picture = std::make_shared<Texture>(Image(4, 3, {0, 0, 0, 1}), "picture");
  // The picture has to be in the shared material before build, since in this mode the canvas makes
  // no texture of its own.
  shared->setTexture("_mainTexture", picture);
  CanvasManager* c = build(false);
  EXPECT_FALSE(c->renderTexture());
  EXPECT_EQ(surface->material()->getTexture("_brush"), stamp) << "nothing changes when it starts";
  // Filling the pixels in memory is not enough: the version must rise for the change to be
  // uploaded, so the value before is kept for comparison.
  const uint64_t before = picture->version();
  c->DeleteCanvas();
  EXPECT_GT(picture->version(), before) << "the picture is uploaded again";
  // All 4 x 3 = 12 pixels are visited. The sides differ, so a fill that mixes up width and height
  // would leave some of them black.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const Color p = picture->image().pixel(x, y);
      EXPECT_NEAR(p.r, kPaper.r, 0.01) << x << "," << y;
      EXPECT_NEAR(p.b, kPaper.b, 0.01) << x << "," << y;
    }
}

// The shared material has a brush but no main texture, so there is nothing to fill. The call must
// end in a warning that names the node.
TEST_F(CanvasFixture, WithoutAPictureItWarns) {
  CanvasManager* c = build(false);
  c->DeleteCanvas();
  EXPECT_TRUE(tw.log().contains("'Canvas' has no picture to clear"));
}

TEST_F(CanvasFixture, ShowAndHideSwitchTheControls) {
  Node* canvas = nullptr;
  CanvasManager* c = build(true, &canvas);
  Node* controls = tw->createNode("Controls", canvas);
  // The controls are assigned after the canvas has started, so the reference has to be read when
  // the call is made.
  c->UICanvas = controls->ref();
  c->HideCanvasUI();
  EXPECT_FALSE(controls->activeSelf());
  c->ShowCanvasUI();
  EXPECT_TRUE(controls->activeSelf());
}

// No render service and no renderer exist here. The canvas must get through its start with a
// warning, and a later DeleteCanvas must neither crash nor create a texture.
TEST(Canvas, WithoutARendererItWarnsAndDeleteDoesNothing) {
  TestWorld tw;
  auto* c = tw->createNode("Lonely")->addComponent<CanvasManager>();
  tw.step();
  EXPECT_TRUE(tw.log().contains("'Lonely' has no canvas renderer"));
  c->DeleteCanvas();
  EXPECT_FALSE(c->renderTexture());
}

// These strings are what scenes and actions use to reach the canvas, so they have to stay as they
// are when members are renamed.
TEST(Canvas, RegisteredByItsNames) {
  TestWorld tw;
  registerCanvasManager(tw->registry());
  const TypeInfo* t = tw->registry().find("CanvasManager");
  ASSERT_NE(t, nullptr);
  for (const char* s : {"MyRenderer", "RenderTextureMode", "fillColor", "UICanvas"})
    EXPECT_NE(t->findSetting(s), nullptr) << s;
  for (const char* op : {"ShowCanvasUI", "HideCanvasUI", "DeleteCanvas"}) EXPECT_NE(t->findOp(op), nullptr) << op;
}

}  // namespace
}  // namespace fp::test
