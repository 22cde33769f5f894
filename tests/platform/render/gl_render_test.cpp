// Pixel tests through the headless EGL context (llvmpipe). They skip, with the reason,
// where no EGL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/render/line_renderer.h"
#include "platform/render/png.h"
#include "tests/platform/render/render_test_support.h"

namespace fp {
namespace {

// Layers a program names for itself; to the engine they are numbers.
constexpr int kObjectsLayer = 9;

// Some tests sample at fixed pixel offsets from the centre, such as 20 rows or 45 columns, so
// changing this size means checking those offsets again.
constexpr int kW = 160;
constexpr int kH = 120;
const Color kSky{0.53f, 0.73f, 0.92f, 1};

// Each test gets its own world and renderer, places a camera and objects in it, calls frame() and
// samples the picture. Sample points are mostly given in world space and projected through the
// camera, so they follow the object when a camera is moved.
class GlRender : public ::testing::Test {
 protected:
  // A skip raised in SetUp keeps the test body from running, so the tests use rw->service without
  // checking it for null.
  void SetUp() override {
    std::string why;
    rw = std::make_unique<test::RenderWorld>(kW, kH, &why);
    if (!rw->service) GTEST_SKIP() << "no headless GL: " << why;
  }

  // Clearing to one solid colour lets a test compare a background pixel with kSky directly. The
  // default view stands at z = -6, looking along +z and 8 degrees down.
  Camera* skyCamera(const Vec3& pos = {0, 1.5f, -6}, const Vec3& euler = {8, 0, 0}) {
    Camera* c = rw->camera(pos, euler);
    c->clearFlags = CameraClear::SolidColor;
    c->backgroundColor = kSky;
    return c;
  }
  // With _unlit set, the picture shows the given colour itself, so tests can compare pixels with
  // it and need no sun in the scene.
  MaterialRef unlit(const Color& c, bool transparent = false) {
    MaterialRef m = rw->service->assets().createMaterial("Standard", "unlit");
    m->setFloat("_unlit", 1);
    m->setColor("_albedoColor", c);
    if (transparent) m->setBlend(BlendMode::Transparent);
    return m;
  }
  // The material that solid() sets up is replaced here, so the colour passed to it has no part in
  // the picture; the unlit material carries the one that counts.
  MeshRenderer* unlitSolid(const std::string& mesh, const Vec3& pos, const Color& c, bool transparent = false,
                           Vec3 scale = {1, 1, 1}) {
    auto* r = rw->solid(mesh, pos, c, "S", scale);
    r->setSharedMaterial(unlit(c, transparent));
    return r;
  }
  // Screen points count from the bottom; image rows from the top.
  Color at(const Image& img, const Vec3& screen) {
    // In a picture 120 rows high, a point at screen y = 20.7 is cut to 20 and read from row 99.
    // The point must lie inside the view, as nothing here checks it.
    return img.pixel(static_cast<int>(screen.x), img.height - 1 - static_cast<int>(screen.y));
  }
  // Stepping the world renders it, so a change to a material, light or camera shows in the next
  // call, not in an image already read.
  Image frame() {
    rw->tw.step();
    return rw->service->readPixels();
  }

  std::unique_ptr<test::RenderWorld> rw;
};

TEST_F(GlRender, LitBoxOnGroundUnderSky) {
  Camera* cam = skyCamera();
  auto* ground = rw->solid("plane", {0, 0, 0}, {0.4f, 0.7f, 0.3f, 1}, "Ground", {3, 1, 3});
  ground->castShadows = false;
  auto* box = rw->solid("box", {0, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1}, "Box");
  (void)box;
  rw->sun({50, -30, 0});
  const Image img = frame();
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);
  // Columns 0, 7, 14 and so on up to 154 are tested, so an object reaching the top of the view at
  // almost any place would be noticed.
  for (int x = 0; x < kW; x += 7) {
    EXPECT_TRUE(test::near(img.pixel(x, 0), kSky)) << "top row at x=" << x;
    EXPECT_TRUE(test::near(img.pixel(x, 2), kSky)) << "row 2 at x=" << x;
  }
  const Color c = at(img, cam->worldToScreenPoint({0, 0.5f, -0.5f}));  // front face centre
  EXPECT_GT(c.r, 0.3f);
  // Lighting changes how bright the face is, so the test asks for red well above the other
  // channels and not for the albedo itself.
  EXPECT_GT(c.r, 2.5f * c.g) << c.r << " " << c.g << " " << c.b;
  EXPECT_GT(c.r, 2.5f * c.b);
  // The light travels towards -x and +z, so at z = -2 this point is clear of the box's shadow.
  const Color g = at(img, cam->worldToScreenPoint({-2.5f, 0, -2}));
  EXPECT_GT(g.g, g.r);
  EXPECT_GT(g.g, g.b);
  EXPECT_GE(rw->service->stats().drawCalls, 2);
}

TEST_F(GlRender, ShadowDarkensTheGroundBehindTheBox) {
  Camera* cam = skyCamera({0, 8, -4}, {60, 0, 0});
  auto* ground = rw->solid("plane", {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}, "Ground", {3, 1, 3});
  ground->castShadows = false;
  // A highlight depends on the view angle and would make two equally lit points differ; without it
  // the lit and shadowed samples can be compared.
  ground->material()->setFloat("_specular", 0);
  rw->solid("box", {0, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1}, "Box");
  Light* sun = rw->sun({45, 0, 0});  // shining down and away from the camera (+z)
  sun->shadowStrength = 1;
  // The shadow falls on +z behind the box, seen over its top.
  const Vec3 shadowed{0, 0, 1.2f};
  // At 45 degrees a box one unit high throws a shadow one unit long, from its back face at z = 0.5
  // to z = 1.5. So z = 1.2 lies inside it at x = 0, while x = 2.5 is far to its side.
  const Vec3 lit{2.5f, 0, 1.2f};
  Image img = frame();
  const Color inShadow = at(img, cam->worldToScreenPoint(shadowed));
  const Color inLight = at(img, cam->worldToScreenPoint(lit));
  EXPECT_LT(inShadow.r + 0.15f, inLight.r) << inShadow.r << " vs " << inLight.r;
  EXPECT_NEAR(inShadow.g, inShadow.r, 0.02f) << "grey ground, not the red box";
  // The same point must come up to the lit level once shadows are off, which proves that the
  // shadow alone made it dark.
  sun->shadows = LightShadows::None;
  img = frame();
  const Color noShadow = at(img, cam->worldToScreenPoint(shadowed));
  EXPECT_NEAR(noShadow.r, inLight.r, 0.05f);
}

// The ground casts and takes shadows, as in the scenes: lit ground stays one even colour
// (no self-shadowing stripes), and the box's shadow starts right at its foot.
TEST_F(GlRender, ShadowsStartAtTheCastersFootAndLeaveLitSurfacesClean) {
  Camera* cam = skyCamera({0, 7, 5}, {55, 180, 0});  // looking back at the shadow side
  auto* ground = rw->solid("plane", {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}, "Ground", {3, 1, 3});
  ground->material()->setFloat("_specular", 0);
  rw->solid("box", {0, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1}, "Box");
  Light* sun = rw->sun({40, 0, 0});
  sun->shadowStrength = 1;
  const Image img = frame();
  // Both start outside the range of colour values, so the first sample replaces them.
  float lo = 10, hi = -10;
  for (float x = -3; x <= 3; x += 0.25f)
    for (float z = -2.5f; z <= -1.0f; z += 0.25f) {
      // The box hides part of this ground from a camera on the +z side. Leaving out x from -1 to 1
      // keeps 16 columns of 7 points, and all of them lie on the side the light comes from.
      if (std::abs(x) < 1.25f) continue;  // behind the box
      const float r = at(img, cam->worldToScreenPoint({x, 0, z})).r;
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
  EXPECT_LT(hi - lo, 0.02f) << "lit ground from " << lo << " to " << hi;
  const float lit = hi;
  // Just behind the box's foot, and along the middle of its shadow.
  for (float z : {0.56f, 0.8f, 1.2f}) {
    // At 40 degrees the shadow reaches about 1.19 units past the back face at z = 0.5, so to about
    // z = 1.69. The first sample is only 0.06 from the foot, where a shadow pushed too far away
    // from its caster would leave a lit gap.
    const float r = at(img, cam->worldToScreenPoint({0, 0, z})).r;
    EXPECT_LT(r + 0.15f, lit) << "no shadow at z = " << z;
  }
}

TEST_F(GlRender, TransparentObjectsBlendBackToFront) {
  Camera* cam = skyCamera({0, 0, -5}, {0, 0, 0});
  cam->backgroundColor = {0, 0, 0, 1};
  // Created near first, so only sorting puts the far one first.
  unlitSolid("quad", {0, 0, 0}, {1, 0, 0, 0.5f}, true, {2, 2, 1});
  unlitSolid("quad", {0, 0, 1}, {0, 0, 1, 0.5f}, true, {2, 2, 1});
  const Image img = frame();
  // The wrong order would give red 0.25 and blue 0.5, so these values tell the two orders apart.
  const Color c = img.pixel(kW / 2, kH / 2);
  // black, then blue at half, then red at half over it
  EXPECT_NEAR(c.r, 0.5f, 0.02f);
  EXPECT_NEAR(c.g, 0.0f, 0.02f);
  EXPECT_NEAR(c.b, 0.25f, 0.02f);
}

TEST_F(GlRender, ObjectsSharingMeshAndShaderAreDrawnTogetherEachInItsOwnColour) {
  Camera* cam = skyCamera({0, 0, -8}, {0, 0, 0});
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
  // The centres run from x = -3 to 3 in steps of 1.5, which leaves half a unit between boxes, so
  // no box covers another's sample point.
  for (int i = 0; i < 5; ++i) unlitSolid("box", {static_cast<float>(i) * 1.5f - 3, 0, 0}, colours[i]);
  // A different texture must not share the call.
  auto* textured = unlitSolid("box", {0, 2, 0}, {1, 1, 1, 1});
  // The albedo is white, so the texture's magenta reaches the picture unchanged.
  textured->sharedMaterial()->setTexture("_mainTexture", std::make_shared<Texture>(Image(2, 2, {1, 0, 1, 1})));
  const Image img = frame();
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(test::near(at(img, cam->worldToScreenPoint({static_cast<float>(i) * 1.5f - 3, 0, -0.5f})), colours[i]))
        << "box " << i;
  EXPECT_TRUE(test::near(at(img, cam->worldToScreenPoint({0, 2, -0.5f})), {1, 0, 1, 1}));
  // One call for the five plain boxes and one for the textured box; a call for each object would
  // make six.
  EXPECT_LE(rw->service->stats().drawCalls, 2);
}

TEST_F(GlRender, CullingMaskHidesOtherLayers) {
  Camera* cam = skyCamera({0, 0, -5}, {0, 0, 0});
  auto* r = unlitSolid("box", {0, 0, 0}, {1, 1, 0, 1});
  r->node()->setLayer(kObjectsLayer);
  // The two masks are opposites over the same scene. Seeing the box with the second one shows that
  // the first frame was empty because of the mask and not because the box was out of view.
  cam->cullingMask = ~LayerMask::of(kObjectsLayer);
  EXPECT_TRUE(test::near(frame().pixel(kW / 2, kH / 2), kSky));
  cam->cullingMask = LayerMask::of(kObjectsLayer);
  EXPECT_TRUE(test::near(frame().pixel(kW / 2, kH / 2), {1, 1, 0, 1}));
}

// A white box turned 30 degrees on black: with several samples per pixel its slanted edges
// are smooth, so pixels along them take shades between black and white.
TEST_F(GlRender, SlantedEdgesAreSmoothed) {
  Camera* cam = skyCamera({0, 0, -5}, {0, 0, 0});
  cam->backgroundColor = {0, 0, 0, 1};
  auto* r = unlitSolid("box", {0, 0, 0}, {1, 1, 1, 1}, false, {2, 2, 2});
  // Turning about z keeps the face square to the camera while its edges cross the pixel grid at a
  // slant. Upright edges could fall on pixel borders and give no shades at all.
  r->node()->setLocalEulerAngles({0, 0, 30});
  const Image img = frame();
  int between = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float v = img.pixel(x, y).r;
      if (v > 0.15f && v < 0.85f) ++between;
    }
  EXPECT_GT(between, 40) << "a hard edge has no shades between black and white";
}

// A sign whose material does not test depth is drawn over the wall in front of it; with
// the usual depth test the wall hides it.
TEST_F(GlRender, ASignWithoutDepthTestShowsThroughWhatIsInFront) {
  Camera* cam = skyCamera({0, 0, -5}, {0, 0, 0});
  unlitSolid("box", {0, 0, 0}, {0, 1, 0, 1}, false, {3, 3, 0.2f});
  MeshRenderer* sign = unlitSolid("sphere", {0, 0, 4}, {1, 0, 0, 1});
  // The wall and the sign both lie on the view axis, so one screen point serves for both frames.
  const Vec3 centre = cam->worldToScreenPoint({0, 0, 0});
  EXPECT_TRUE(test::near(at(frame(), centre), {0, 1, 0, 1})) << "behind the wall";
  sign->material(0)->setDepthTest(false);
  // Without a depth test the drawing order decides. The sign has to come after the wall, or the
  // wall would be painted over it.
  sign->material(0)->setRenderQueue(4000);
  EXPECT_TRUE(test::near(at(frame(), centre), {1, 0, 0, 1})) << "drawn over the wall";
}

// A flat quad lying exactly on a box's front face: with a depth offset it wins over the
// face at every pixel instead of fighting with it.
TEST_F(GlRender, ADepthOffsetLetsAShapeOnAFaceWin) {
  // A slightly turned view makes depth vary across the face, which is where two surfaces in the
  // same plane would otherwise win and lose from pixel to pixel.
  Camera* cam = skyCamera({0.3f, 0.4f, -5}, {4, -3, 0});
  unlitSolid("box", {0, 0, 0}, {0, 1, 0, 1}, false, {2, 2, 2});
  MeshRenderer* decal = unlitSolid("quad", {0, 0, -1}, {1, 0, 0, 1}, false, {1.5f, 1.5f, 1});
  // The quad has to show whichever way its front side points, so culling is off.
  decal->material(0)->setCullBackFaces(false);
  decal->material(0)->setDepthOffset(4);
  const Image img = frame();
  int red = 0, green = 0;
  // The quad reaches 0.75 from its centre, so samples up to 0.6 stay inside its edges. The steps
  // make a grid of about 25 by 25 points, and more than 500 of them have to be red.
  for (float x = -0.6f; x <= 0.6f; x += 0.05f)
    for (float y = -0.6f; y <= 0.6f; y += 0.05f) {
      const Color c = at(img, cam->worldToScreenPoint({x, y, -1}));
      if (test::near(c, {1, 0, 0, 1})) ++red;
      if (test::near(c, {0, 1, 0, 1})) ++green;
    }
  EXPECT_GT(red, 500);
  EXPECT_EQ(green, 0) << "the face shows through the shape lying on it";
}

// Signs drawn over the scene (the markers' material: no depth test, a late queue), each
// with its own colour as a highlighted marker has: one instanced draw for all of them.
TEST_F(GlRender, SignsOverTheSceneAreDrawnTogetherEachInItsOwnColour) {
  Camera* cam = skyCamera({0, 0, -8}, {0, 0, 0});
  unlitSolid("box", {0, 0, 2}, {0.2f, 0.2f, 0.2f, 1}, false, {9, 5, 0.2f});  // a wall behind them all
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
  for (int i = 0; i < 40; ++i) {
    // Eight to a row and five rows: sign 13 stands at x = 1.5, y = -1 and is green, as 13 % 4 is
    // 1.
    MeshRenderer* r = unlitSolid("sphere", {static_cast<float>(i % 8) - 3.5f, static_cast<float>(i / 8) - 2, 4},
                                 colours[i % 4], false, {0.4f, 0.4f, 0.4f});
    // The signs at z = 4 are farther from the camera than the box at z = 2, so with a depth test
    // the box would hide them.
    r->material(0)->setDepthTest(false);
    r->material(0)->setRenderQueue(4000);
  }
  const Image img = frame();
  // The first four signs, in the lowest row, carry the four colours once each.
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(test::near(at(img, cam->worldToScreenPoint({static_cast<float>(i) - 3.5f, -2, 4})), colours[i])) << i;
  EXPECT_LE(rw->service->stats().drawCalls, 2) << "the wall and one draw for the forty signs";
}

TEST_F(GlRender, ScreenshotPngRoundTrip) {
  skyCamera();
  rw->solid("sphere", {0, 1, 0}, {0.2f, 0.4f, 0.9f, 1});
  rw->sun();
  const Image img = frame();
  // The process id in the name keeps test processes running at the same time from writing to one
  // file.
  const auto file = std::filesystem::temp_directory_path() / ("fp_shot_" + std::to_string(::getpid()) + ".png");
  std::string why;
  ASSERT_TRUE(rw->service->saveScreenshot(file, &why)) << why;
  auto back = loadImageFile(file, &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->width, kW);
  EXPECT_EQ(back->height, kH);
  // PNG keeps pixels without loss, so the bytes must match exactly; swapped channels or rows
  // turned upside down would fail here too.
  EXPECT_EQ(back->rgba, img.rgba);
  std::filesystem::remove(file);
}

TEST_F(GlRender, MissingMaterialAndMeshAreMagenta) {
  Camera* cam = skyCamera({0, 0, -5}, {0, 0, 0});
  auto* a = rw->solid("box", {-1.5f, 0, 0}, {1, 1, 1, 1}, "A");
  // No material of this name exists, so looking it up must fail and leave the placeholder to be
  // drawn.
  a->materials = {{"material", "NoSuchMaterial"}};
  rw->solid("teapot", {1.5f, 0, 0}, {1, 1, 1, 1}, "B");
  const Image img = frame();
  // Object B has no mesh of its own, yet something must be drawn at the point where a unit box
  // would have its front face.
  for (const Vec3& p : {Vec3(-1.5f, 0, -0.5f), Vec3(1.5f, 0, -0.5f)}) {
    const Color c = at(img, cam->worldToScreenPoint(p));
    EXPECT_GT(c.r, 0.8f);
    EXPECT_LT(c.g, 0.1f);
    EXPECT_GT(c.b, 0.8f);
  }
  // One log line for each missing name, so a missing asset does not flood the log.
  EXPECT_EQ(rw->tw.log().count("NoSuchMaterial"), 1u);
  EXPECT_EQ(rw->tw.log().count("teapot"), 1u);
}

TEST_F(GlRender, ShaderThatDoesNotCompileLogsTheCompilerAndDrawsMagenta) {
  skyCamera({0, 0, -5}, {0, 0, 0});
  auto broken = std::make_shared<Shader>();
  broken->name = "Broken";
  // The vertex stage is valid; only the fragment stage uses an undeclared name, so the compiler's
  // message must mention that name.
  broken->vertexSource = "#version 330 core\nvoid main() { gl_Position = vec4(0); }\n";
  broken->fragmentSource = "#version 330 core\nout vec4 c;\nvoid main() { c = undefinedThing; }\n";
  auto* r = rw->solid("box", {0, 0, 0}, {1, 1, 1, 1});
  r->setSharedMaterial(std::make_shared<Material>(broken, "BrokenMat"));
  const Image img = frame();
  const Color c = img.pixel(kW / 2, kH / 2);
  EXPECT_GT(c.r, 0.8f);
  EXPECT_LT(c.g, 0.1f);
  EXPECT_GT(c.b, 0.8f);
  EXPECT_TRUE(rw->tw.log().contains("shader 'Broken' does not compile"));
  EXPECT_TRUE(rw->tw.log().contains("undefinedThing"));
  // A second frame with the same broken shader must not log the failure again.
  frame();
  EXPECT_EQ(rw->tw.log().count("does not compile"), 1u);
}

TEST_F(GlRender, TextureTopRowIsTheTopOfAQuad) {
  skyCamera({0, 0, -2}, {0, 0, 0});
  Image pic(8, 8, {0, 0, 1, 1});
  // Rows 0 to 3 are the upper half of the picture and turn red; the lower half stays blue.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) pic.setPixel(x, y, {1, 0, 0, 1});
  auto* r = unlitSolid("quad", {0, 0, 0}, {1, 1, 1, 1}, false, {2, 2, 1});
  r->sharedMaterial()->setTexture("_mainTexture", std::make_shared<Texture>(pic, "pic"));
  const Image img = frame();
  // Image rows count downwards, so row 40 is above the centre of the quad and row 80 below it.
  const Color top = img.pixel(kW / 2, kH / 2 - 20);
  const Color bottom = img.pixel(kW / 2, kH / 2 + 20);
  EXPECT_GT(top.r, 0.9f);
  EXPECT_LT(top.b, 0.1f);
  EXPECT_GT(bottom.b, 0.9f);
  EXPECT_LT(bottom.r, 0.1f);
}

TEST_F(GlRender, LerpValueBlendsBetweenTwoPictures) {
  skyCamera({0, 0, -2}, {0, 0, 0});
  auto* r = unlitSolid("quad", {0, 0, 0}, {1, 1, 1, 1}, false, {2, 2, 1});
  MaterialRef m = r->material();
  m->setTexture("_MainTex", std::make_shared<Texture>(Image(2, 2, {1, 0, 0, 1})));
  m->setTexture("_MainTexB", std::make_shared<Texture>(Image(2, 2, {0, 0, 1, 1})));
  // At 0 only the first picture shows, at 1 only the second, and at 0.5 red and blue are both one
  // half. The same material changes between frames, so each frame has to pick up the new value.
  for (float t : {0.0f, 0.5f, 1.0f}) {
    m->setFloat("_LerpValue", t);
    const Color c = frame().pixel(kW / 2, kH / 2);
    EXPECT_NEAR(c.r, 1 - t, 0.02f) << t;
    EXPECT_NEAR(c.b, t, 0.02f) << t;
  }
}

// The gizmo's handles draw with the second object shader, whose colour and selection go
// by other names; the rest of that shader's material block must read as the object
// shader's defaults, or the handles lose their colours.
TEST_F(GlRender, TheGizmoHandlesShowRedGreenAndBlue) {
  Camera* cam = skyCamera({0, 0.5f, -6}, {0, 0, 0});
  rw->sun({50, -30, 0});
  // The last member indexes the colour channel that should lead: 0 for red, 1 for green, 2 for
  // blue.
  const struct {
    const char* material;
    float x;
    int strongest;
  } handles[] = {{"HandleX", -2, 0}, {"HandleY", 0, 1}, {"HandleZ", 2, 2}};
  std::vector<MeshRenderer*> renderers;
  for (const auto& h : handles) {
    auto* r = rw->solid("box", {h.x, 0.5f, 0}, {1, 1, 1, 1}, h.material);
    r->materials = {{"material", h.material}};
    renderers.push_back(r);
  }
  Image img = frame();
  for (const auto& h : handles) {
    const Color c = at(img, cam->worldToScreenPoint({h.x, 0.5f, -0.5f}));
    const float mine = c[h.strongest];
    EXPECT_GT(mine, 0.3f) << h.material << ": " << c.r << " " << c.g << " " << c.b;
    for (int i = 0; i < 3; ++i) {
      if (i == h.strongest) continue;
      // The handles are lit, so each one's own channel is compared with the other two and not with
      // a fixed colour.
      EXPECT_GT(mine, 1.5f * c[i]) << h.material << ": " << c.r << " " << c.g << " " << c.b;
    }
  }
  // Under the pointer a handle takes the rim colour.
  const Color before = at(img, cam->worldToScreenPoint({0, 0.5f, -0.5f}));
  // Renderer 1 is the green handle at x = 0, where both samples are taken. Green has little red of
  // its own, so the rim shows best in that channel.
  renderers[1]->material()->setFloat("SelectionAmount", 1);
  img = frame();
  const Color lit = at(img, cam->worldToScreenPoint({0, 0.5f, -0.5f}));
  EXPECT_GT(lit.r, before.r + 0.1f) << "the orange rim over the green handle";
}

TEST_F(GlRender, DepthColouringTintsFarObjects) {
  Camera* cam = skyCamera({0, 0, -5}, {0, 0, 0});
  auto* r = unlitSolid("box", {0, 0, 0}, {1, 0, 0, 1});
  MaterialRef m = r->material();
  m->setColor("_depthColor", {0, 1, 0, 1});
  // The front face is 4.5 units from the camera, well past depthTo, so at full strength the depth
  // colour replaces the red completely. With strength 0 the same distances must have no effect.
  m->setFloat("depthFrom", 1);
  m->setFloat("depthTo", 2);
  m->setFloat("_depthStrength", 1);
  EXPECT_TRUE(test::near(at(frame(), cam->worldToScreenPoint({0, 0, -0.5f})), {0, 1, 0, 1}));
  m->setFloat("_depthStrength", 0);
  EXPECT_TRUE(test::near(at(frame(), cam->worldToScreenPoint({0, 0, -0.5f})), {1, 0, 0, 1}));
}

TEST_F(GlRender, RenderTargetCameraAndRawImageOnScreen) {
  Node* n = rw->tw->createNode("TargetCam");
  n->setPosition({0, 0, -3});
  auto* tc = n->addComponent<Camera>();
  tc->clearFlags = CameraClear::SolidColor;
  tc->backgroundColor = {0, 1, 0, 1};
  // This camera sees only the box's layer and the main camera only the default one, so the box can
  // reach the screen only through the target texture.
  tc->cullingMask = LayerMask::of(kObjectsLayer);
  TextureRef target = rw->service->createRenderTarget(64, 32, "preview");
  tc->setTargetTexture(target);
  auto* box = unlitSolid("box", {0, 0, 0}, {1, 0, 0, 1});
  box->node()->setLayer(kObjectsLayer);
  // The main camera does not see the box; the preview shows it on a screen-space quad.
  skyCamera({0, 0, -5}, {0, 0, 0})->cullingMask = LayerMask::of(layers::Default);
  // The callback holds its own reference to the target, as it runs later, while the frame is
  // drawn.
  rw->service->setUiSource([target](UiDrawList& list) {
    UiCanvasDraw canvas;
    UiBatch b;
    b.texture = target;
    const Color w{1, 1, 1, 1};
    // Canvas y runs down from the top of the screen while v runs up, so the corner at y = 0 takes
    // v = 1 and the preview stands upright. The quad is 64 by 32 like the target, so one texel
    // falls on one pixel.
    b.vertices = {{{0, 0, 0}, {0, 1}, w}, {{64, 0, 0}, {1, 1}, w}, {{64, 32, 0}, {1, 0}, w}, {{0, 32, 0}, {0, 0}, w}};
    b.indices = {0, 1, 2, 0, 2, 3};
    canvas.batches.push_back(std::move(b));
    list.canvases.push_back(std::move(canvas));
  });
  const Image img = frame();
  const Image preview = rw->service->readTexture(target);
  ASSERT_EQ(preview.width, 64);
  EXPECT_TRUE(test::near(preview.pixel(32, 16), {1, 0, 0, 1}));
  EXPECT_TRUE(test::near(preview.pixel(1, 1), {0, 1, 0, 1}));
  EXPECT_TRUE(test::near(img.pixel(32, 16), {1, 0, 0, 1})) << "raw image shows the preview";
  EXPECT_TRUE(test::near(img.pixel(1, 1), {0, 1, 0, 1}));
  EXPECT_TRUE(test::near(img.pixel(kW / 2 + 40, kH / 2), kSky)) << "screen camera does not see the box";
  // Reading through the camera must give the picture in its target, not the one on screen.
  EXPECT_TRUE(test::near(tc->readPixels().pixel(32, 16), {1, 0, 0, 1}));
}

TEST_F(GlRender, OnDemandCameraRenderForPictures) {
  Node* n = rw->tw->createNode("Shot");
  n->setPosition({0, 0, -3});
  auto* cam = n->addComponent<Camera>();
  cam->clearFlags = CameraClear::SolidColor;
  cam->backgroundColor = {0, 0, 1, 1};
  cam->setEnabled(false);  // only renders when asked
  unlitSolid("box", {0, 0, 0}, {1, 1, 0, 1});
  TextureRef t = rw->service->createRenderTarget(32, 32);
  cam->setTargetTexture(t);
  // The world is not stepped here, so the picture can come only from this call.
  cam->render();
  const Image img = cam->readPixels();
  EXPECT_TRUE(test::near(img.pixel(16, 16), {1, 1, 0, 1}));
  EXPECT_TRUE(test::near(img.pixel(0, 0), {0, 0, 1, 1}));
}

TEST_F(GlRender, ScreenCanvasDrawsOnTopAndGlyphCoverageUsesAlpha) {
  skyCamera({0, 0, -5}, {0, 0, 0});
  // The box fills the view, so canvas pixels have to be drawn over scene geometry and not just
  // over the clear colour.
  unlitSolid("box", {0, 0, 0}, {1, 0, 0, 1}, false, {10, 10, 1});
  Image coverage(1, 1, {0, 0, 0, 1});  // alpha only, colour bytes black
  auto atlas = std::make_shared<Texture>(coverage, "atlas");
  rw->service->setUiSource([atlas](UiDrawList& list) {
    auto quad = [](float x0, float y0, float x1, float y1, const Color& c) {
      UiBatch b;
      b.vertices = {{{x0, y0, 0}, {0, 1}, c}, {{x1, y0, 0}, {1, 1}, c}, {{x1, y1, 0}, {1, 0}, c}, {{x0, y1, 0}, {0, 0}, c}};
      b.indices = {0, 1, 2, 0, 2, 3};
      return b;
    };
    UiCanvasDraw back, front;
    back.sortOrder = 0;
    front.sortOrder = 1;
    back.batches.push_back(quad(10, 10, 50, 50, {0, 1, 0, 1}));
    UiBatch glyph = quad(30, 30, 70, 70, {1, 1, 1, 1});
    glyph.texture = atlas;
    // Only the texture's alpha counts, as coverage, and the vertex colour is the ink. If the
    // texture's colour were used as well, its black bytes would turn the white glyph black.
    glyph.alphaTexture = true;
    front.batches.push_back(std::move(glyph));
    UiBatch clipped = quad(100, 10, 150, 50, {0, 0, 1, 1});
    clipped.clip = {100, 10, 20, 40};  // only x 100..120 shows
    front.batches.push_back(std::move(clipped));
    list.canvases.push_back(std::move(front));  // listed first, drawn last
    list.canvases.push_back(std::move(back));
  });
  const Image img = frame();
  EXPECT_TRUE(test::near(img.pixel(15, 15), {0, 1, 0, 1}));
  // This pixel lies in both quads, so it is white only if the canvas with the higher sort order is
  // drawn last.
  EXPECT_TRUE(test::near(img.pixel(40, 40), {1, 1, 1, 1})) << "white ink over green";
  EXPECT_TRUE(test::near(img.pixel(60, 60), {1, 1, 1, 1}));
  EXPECT_TRUE(test::near(img.pixel(110, 30), {0, 0, 1, 1}));
  EXPECT_TRUE(test::near(img.pixel(140, 30), {1, 0, 0, 1})) << "clipped away";
}

TEST_F(GlRender, WorldCanvasIsDepthTestedAgainstTheScene) {
  Camera* cam = skyCamera({0, 0, -5}, {0, 0, 0});
  unlitSolid("box", {-1, 0, 0}, {1, 0, 0, 1});  // in front of the canvas on the left
  rw->service->setUiSource([](UiDrawList& list) {
    UiCanvasDraw c;
    c.worldSpace = true;
    c.layer = layers::Default;
    // The canvas lies at z = 2, behind the box at z = 0, and spans x from -3 to 3. The box covers
    // only part of its left side, so one frame shows both a hidden and a visible point.
    c.model = glm::translate(Mat4(1.0f), Vec3(0, 0, 2));
    UiBatch b;
    const Color g{0, 1, 0, 1};
    b.vertices = {{{-3, 1, 0}, {0, 1}, g}, {{3, 1, 0}, {1, 1}, g}, {{3, -1, 0}, {1, 0}, g}, {{-3, -1, 0}, {0, 0}, g}};
    b.indices = {0, 1, 2, 0, 2, 3};
    c.batches.push_back(std::move(b));
    list.canvases.push_back(std::move(c));
  });
  const Image img = frame();
  EXPECT_TRUE(test::near(at(img, cam->worldToScreenPoint({-1, 0, -0.5f})), {1, 0, 0, 1})) << "box hides the canvas";
  EXPECT_TRUE(test::near(at(img, cam->worldToScreenPoint({1.5f, 0, 2})), {0, 1, 0, 1}));
  // The canvas is on the default layer, so taking that layer away hides it even though the UI
  // layer stays in the mask.
  cam->cullingMask = ~LayerMask::of(layers::Default) | LayerMask::of(layers::UI);
  EXPECT_TRUE(test::near(at(frame(), cam->worldToScreenPoint({1.5f, 0, 2})), kSky));
}

TEST_F(GlRender, LineIsDrawnWithItsColours) {
  Camera* cam = skyCamera({0, 0, -5}, {0, 0, 0});
  Node* n = rw->tw->createNode("Line");
  auto* l = n->addComponent<LineRenderer>();
  l->positions = {{-2, 0, 0}, {2, 0, 0}};
  l->startWidth = l->endWidth = 0.3f;
  l->startColor = {1, 0, 0, 1};
  l->endColor = {0, 0, 1, 1};
  const Image img = frame();
  const Color left = at(img, cam->worldToScreenPoint({-1.8f, 0, 0}));
  const Color right = at(img, cam->worldToScreenPoint({1.8f, 0, 0}));
  EXPECT_GT(left.r, 0.8f);
  EXPECT_GT(right.b, 0.8f);
  // Half the width is 0.15, so a point 0.5 above the line must still show the sky.
  EXPECT_TRUE(test::near(at(img, cam->worldToScreenPoint({0, 0.5f, 0})), kSky));
}

TEST_F(GlRender, PaintBlitStampsTheBrushIntoATarget) {
  TextureRef canvas = rw->service->createRenderTarget(64, 64, "canvas");
  // A white start gives the pixels outside the strokes a known value.
  rw->service->clearTarget(canvas, {1, 1, 1, 1});
  // Working on a clone leaves the library's own Paint material as it was.
  MaterialRef paint = rw->service->assets().material("Paint")->clone();
  paint->setTexture("_brush", std::make_shared<Texture>(Image(4, 4, {1, 0, 0, 1}), "brush"));
  paint->setTexture("_mainTexture", canvas);  // reads the picture it draws into
  paint->setVector("_offset", {0.5f, 0.5f, 0, 0});
  // A quarter of 64 is 16 pixels, so the first stroke, in the middle, stays far away from pixel
  // (2, 2).
  paint->setVector("_scale", {25, 25, 0, 0});  // per cent of the picture
  rw->service->blit(nullptr, *paint, canvas);
  Image img = rw->service->readTexture(canvas);
  EXPECT_TRUE(test::near(img.pixel(32, 32), {1, 0, 0, 1}));
  EXPECT_TRUE(test::near(img.pixel(2, 2), {1, 1, 1, 1}));
  paint->setVector("_offset", {0.1f, 0.9f, 0, 0});  // second stroke keeps the first
  rw->service->blit(nullptr, *paint, canvas);
  img = rw->service->readTexture(canvas);
  EXPECT_TRUE(test::near(img.pixel(32, 32), {1, 0, 0, 1}));
  // An offset of 0.1 across is column 6.4, and 0.9 up is 6.4 rows from the top, so pixel (6, 6) is
  // hit.
  EXPECT_TRUE(test::near(img.pixel(6, 6), {1, 0, 0, 1})) << "v up: 0.9 is near the top row";
}

TEST_F(GlRender, OrthographicSizeSetsTheVisibleHeight) {
  Camera* cam = skyCamera({0, 0, -5}, {0, 0, 0});
  cam->orthographic = true;
  // The size is half the view's height, so 2 units fill 120 rows at 60 pixels a unit. The box is 1
  // unit wide and ends 30 pixels from the centre, so 45 pixels out is sky.
  cam->orthographicSize = 1;
  unlitSolid("box", {0, 0, 0}, {1, 0, 0, 1}, false, {1, 2, 1});  // exactly the view's height
  const Image img = frame();
  EXPECT_TRUE(test::near(img.pixel(kW / 2, 1), {1, 0, 0, 1}));
  EXPECT_TRUE(test::near(img.pixel(kW / 2, kH - 2), {1, 0, 0, 1}));
  EXPECT_TRUE(test::near(img.pixel(kW / 2 - 45, kH / 2), kSky));
}

}  // namespace
}  // namespace fp
