/*
 * Drives the render service frame by frame and inspects what it hands to the null renderer, which
 * records views and draw items without a GPU. A typical test builds nodes through RenderWorld,
 * steps the world, then reads lastFrame(), where views stand in the order the cameras were
 * rendered. Covered this way are layer masks, sorting, enabling and destruction, interface
 * canvases, lines, screenshots and scene loading. Changes to the scene become visible in
 * lastFrame() after another step.
 */
#include "platform/render/render_service.h"

#include <gtest/gtest.h>

#include "platform/render/line_renderer.h"
#include "tests/platform/render/render_test_support.h"

namespace fp {
namespace {

// Layers a program names for itself; to the engine they are numbers.
constexpr int kObjectsLayer = 9;

// Needs mesh nodes at distinct positions: when two coincide, the last one visited gives its name
// to both items. An item that matches no node is listed as "?".
std::vector<std::string> drawnNodes(const NullRenderer::ViewRecord& v, test::RenderWorld& rw) {
  // Map draw items back to node names through their model matrices' translation.
  std::vector<std::string> out;
  for (const auto& item : v.items) {
    // Column 3 of the model matrix holds the translation; the conversion drops w.
    const Vec3 p(item.model[3]);
    std::string name = "?";
    rw.world().forEachNode([&](Node& n) {
      // Asking for a MeshRenderer keeps cameras and other nodes at the same spot from matching.
      if (glm::length(n.position() - p) < 1e-4f && n.getComponent<MeshRenderer>()) name = n.name();
    });
    out.push_back(name);
  }
  return out;
}

TEST(RenderService, CullingMaskSelectsLayers) {
  test::RenderWorld rw;
  Camera* cam = rw.camera({0, 0, -10});
  auto* a = rw.solid("cube", {-1, 0, 0}, {1, 0, 0, 1}, "OnDefault");
  auto* b = rw.solid("cube", {1, 0, 0}, {0, 1, 0, 1}, "OnObjects");
  b->node()->setLayer(kObjectsLayer);
  (void)a;
  cam->cullingMask = LayerMask::of(kObjectsLayer);
  rw.tw.step();
  // An ASSERT, since the next line indexes view 0.
  ASSERT_EQ(rw.null->lastFrame().size(), 1u);
  EXPECT_EQ(drawnNodes(rw.null->lastFrame()[0], rw), std::vector<std::string>{"OnObjects"});
  cam->cullingMask = LayerMask::everything();
  rw.tw.step();
  EXPECT_EQ(rw.null->lastFrame()[0].items.size(), 2u);
}

TEST(RenderService, CamerasRenderInDepthOrder) {
  test::RenderWorld rw;
  // Late is created first, so creation order alone would give the wrong sequence.
  Camera* late = rw.camera({0, 0, -10}, {}, "Late");
  Camera* early = rw.camera({0, 0, -5}, {}, "Early");
  late->depth = 2;
  early->depth = -1;
  std::vector<std::string> order;
  auto sub = rw.service->cameraRendered.subscribe([&](Camera* c) { order.push_back(c->node()->name()); });
  rw.tw.step();
  EXPECT_EQ(order, (std::vector<std::string>{"Early", "Late"}));
  ASSERT_EQ(rw.null->lastFrame().size(), 2u);
  // Eye z of -5 belongs to Early, so the recorded views follow the same order as the event.
  EXPECT_NEAR(rw.null->lastFrame()[0].view.eye.z, -5, 1e-6);
}

TEST(RenderService, TransparentObjectsComeAfterOpaqueOnesBackToFront) {
  test::RenderWorld rw;
  rw.camera({0, 0, -10});
  auto glassAt = [&](float z, const std::string& name) {
    auto* r = rw.solid("cube", {0, 0, z}, {1, 1, 1, 0.5f}, name);
    // Replaces the private copy that solid() made, along with its colour, so the transparency
    // comes from the Glass material.
    r->setSharedMaterial(rw.service->assets().material("Glass"));
    return r;
  };
  glassAt(0, "GlassNear");
  rw.solid("cube", {0, 0, 5}, {1, 0, 0, 1}, "OpaqueFar");
  glassAt(8, "GlassFar");
  rw.solid("cube", {0, 0, 1}, {0, 1, 0, 1}, "OpaqueNear");
  rw.tw.step();
  ASSERT_EQ(rw.null->lastFrame().size(), 1u);
  // From the camera at z = -10 the opaque cubes are 11 and 15 away and are drawn nearest first.
  // The glass ones are 18 and 10 away and are drawn farthest first, so that each blends over what
  // lies behind it.
  EXPECT_EQ(drawnNodes(rw.null->lastFrame()[0], rw),
            (std::vector<std::string>{"OpaqueNear", "OpaqueFar", "GlassFar", "GlassNear"}));
}

TEST(RenderService, DisabledAndInactiveRenderersAreNotDrawn) {
  test::RenderWorld rw;
  rw.camera({0, 0, -10});
  auto* a = rw.solid("cube", {0, 0, 0}, {1, 0, 0, 1}, "A");
  auto* b = rw.solid("cube", {1, 0, 0}, {1, 0, 0, 1}, "B");
  rw.solid("cube", {2, 0, 0}, {1, 0, 0, 1}, "C");
  // Two ways to hide an object: A through its component, B through its node.
  a->setEnabled(false);
  b->node()->setActive(false);
  rw.tw.step();
  EXPECT_EQ(drawnNodes(rw.null->lastFrame()[0], rw), std::vector<std::string>{"C"});
  a->setEnabled(true);
  rw.tw.step();
  // A is back and C was there throughout; B's node is still inactive, so 2.
  EXPECT_EQ(rw.null->lastFrame()[0].items.size(), 2u);
}

TEST(RenderService, RenderersFollowHierarchyDestructionAndReturnInEnableOrder) {
  test::RenderWorld rw;
  rw.camera({0, 0, -30});
  Node* parent = rw.tw->createNode("Parent");
  auto* child = rw.solid("cube", {0, 5, 0}, {1, 0, 0, 1}, "Child");
  child->node()->setParent(parent);
  std::vector<MeshRenderer*> many;
  for (int i = 0; i < 120; ++i) many.push_back(rw.solid("cube", {0, 0, static_cast<float>(i)}, {1, 0, 0, 1}));
  parent->setActive(false);
  rw.tw.step();
  // 121 cubes exist, but the child is hidden through its inactive parent, leaving 120.
  EXPECT_EQ(rw.null->lastFrame()[0].items.size(), 120u);
  // Enough removals that the list is compacted; the rest keep drawing.
  for (int i = 0; i < 100; ++i) rw.world().destroy(many[static_cast<size_t>(i)]->node());
  rw.tw.step(2);
  // 120 less the 100 destroyed. Stale list entries would show up here as extra items or as access
  // to dead renderers.
  EXPECT_EQ(rw.null->lastFrame()[0].items.size(), 20u);
  parent->setActive(true);
  // Cubes 0 to 99 are gone, so this is the first survivor. Switching it off and on must not list
  // it twice.
  many[100]->setEnabled(false);
  many[100]->setEnabled(true);  // back at the end of the enable order
  rw.tw.step();
  // The 20 remaining cubes plus the child, visible again with its parent.
  ASSERT_EQ(rw.null->lastFrame()[0].items.size(), 21u);
  // One mesh and material, so only the distance orders them: equal distances keep the
  // order the renderers were enabled in.
  test::RenderWorld tie;
  tie.camera({0, 0, -10});
  auto* first = tie.solid("cube", {-1, 0, 0}, {1, 0, 0, 1}, "First");
  auto* second = tie.solid("cube", {1, 0, 0}, {1, 0, 0, 1}, "Second");
  // solid() gave each cube its own material copy; sharing one removes the material as a sorting
  // difference.
  auto shared = first->material();
  second->setMaterial(shared);
  // Re-enabling moves First behind Second in the enable order, which decides between equal
  // distances.
  first->setEnabled(false);
  first->setEnabled(true);
  tie.tw.step();
  EXPECT_EQ(drawnNodes(tie.null->lastFrame()[0], tie), (std::vector<std::string>{"Second", "First"}));
}

TEST(RenderService, UnknownPropertyIsWarnedOnceWhileItsValueChanges) {
  test::RenderWorld rw;
  rw.camera({0, 0, -10});
  auto* r = rw.solid("cube", {0, 0, 0}, {1, 0, 0, 1});
  for (int i = 0; i < 3; ++i) {
    // The value changes each frame, 0, 1, 2, so the warning must be tied to the property name and
    // not to the value.
    r->material()->setFloat("_glow", static_cast<float>(i));
    rw.tw.step();
  }
  EXPECT_EQ(rw.tw.log().count("has no property '_glow'"), 1u);
  r->material()->setFloat("_shine", 1);
  rw.tw.step();
  // A different unknown name on the same material still earns its own warning.
  EXPECT_EQ(rw.tw.log().count("has no property '_shine'"), 1u);
}

TEST(RenderService, MissingMeshDrawsThePlaceholderAndWarnsOnce) {
  test::RenderWorld rw;
  rw.camera({0, 0, -10});
  auto* r = rw.solid("teapot", {0, 0, 0}, {1, 0, 0, 1});
  rw.tw.step(2);
  ASSERT_EQ(rw.null->lastFrame()[0].items.size(), 1u);
  const auto& item = rw.null->lastFrame()[0].items[0];
  // The renderer has a valid material, yet the item is drawn with the placeholder's, so that the
  // missing mesh stands out.
  EXPECT_TRUE(item.material->shader()->placeholder);
  EXPECT_EQ(rw.tw.log().count("mesh 'teapot' not found"), 1u);
  EXPECT_TRUE(r->sharedMesh());
}

TEST(RenderService, UiCanvasesGoToCamerasByLayerAndScreenCanvasesOnce) {
  test::RenderWorld rw;
  Camera* a = rw.camera({0, 0, -10}, {}, "A");
  Camera* b = rw.camera({0, 0, -10}, {}, "B");
  a->cullingMask = LayerMask::of(layers::UI);
  b->cullingMask = LayerMask::of(layers::Default);
  // Puts B after A, so that view 0 below is A's and view 1 is B's.
  b->depth = 1;
  // The source fills the list with a world canvas on the UI layer, which A's mask admits and B's
  // does not, and a screen canvas that leaves worldSpace at its default.
  rw.service->setUiSource([](UiDrawList& list) {
    UiCanvasDraw world;
    world.worldSpace = true;
    world.layer = layers::UI;
    world.batches.push_back({});
    UiCanvasDraw screen;
    screen.batches.push_back({});
    list.canvases.push_back(std::move(world));
    list.canvases.push_back(std::move(screen));
  });
  rw.tw.step();
  ASSERT_EQ(rw.null->lastFrame().size(), 2u);
  EXPECT_EQ(rw.null->lastFrame()[0].worldCanvases, 1);
  EXPECT_EQ(rw.null->lastFrame()[1].worldCanvases, 0);
  // Two cameras rendered, but the screen canvas belongs to the frame and is counted once.
  EXPECT_EQ(rw.null->screenCanvases(), 1);
}

TEST(RenderService, LinesAreBuiltPerCamera) {
  test::RenderWorld rw;
  rw.camera({0, 0, -10});
  Node* n = rw.tw->createNode("Line");
  auto* l = n->addComponent<LineRenderer>();
  l->positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  rw.tw.step();
  ASSERT_EQ(rw.null->lastFrame()[0].items.size(), 1u);
  // Three points make two segments of two triangles each.
  EXPECT_EQ(rw.null->lastFrame()[0].items[0].mesh->triangleCount(), 4u);
  // No material was set, so this is the one a line falls back to.
  EXPECT_EQ(l->sharedMaterial()->name(), "Line");
}

TEST(RenderService, ScreenshotOfTheNullRendererIsTheClearColour) {
  test::RenderWorld rw;
  Camera* c = rw.camera({0, 0, -10});
  c->clearFlags = CameraClear::SolidColor;
  c->backgroundColor = {0, 0, 1, 1};
  rw.tw.step();
  Image img = rw.service->readPixels();
  // 320 is the width RenderWorld gives its null renderer.
  EXPECT_EQ(img.width, 320);
  // near() compares red, green and blue within 0.02 and ignores alpha.
  EXPECT_TRUE(test::near(img.pixel(10, 10), {0, 0, 1, 1}));
  std::string why;
  EXPECT_FALSE(rw.service->saveScreenshot("/proc/fp_no_dir/shot.png", &why));
  EXPECT_TRUE(rw.tw.log().contains("screenshot not saved"));
}

TEST(RenderService, SceneFileComponentsReadTheirSettings) {
  test::RenderWorld rw;
  // The culling mask mixes a layer name with a bare number, and both forms must be accepted.
  const auto j = nlohmann::json::parse(R"({"nodes": [
    {"id": "cam", "name": "Cam", "tag": "MainCamera", "position": [0, 1, -5], "components": [
      {"type": "Camera", "clearFlags": "solidColor", "backgroundColor": [0.1, 0.2, 0.3, 1],
        "fieldOfView": 45, "cullingMask": ["Default", 9], "orthographic": false}]},
    {"name": "Sun", "rotation": [50, 0, 0], "components": [
      {"type": "Light", "shadows": "hard", "shadowStrength": 0.5, "intensity": 1.2}]},
    {"name": "Box", "layer": 9, "components": [
      {"type": "MeshRenderer", "mesh": "mesh:box", "materials": ["material:Default"], "castShadows": false}]},
    {"name": "Path", "components": [
      {"type": "LineRenderer", "positions": [[0,0,0],[0,1,0]], "startColor": [1,0,0,1], "alignment": "view"}]}
  ]})");
  auto err = rw.world().loadSceneJson(j, "test");
  // The loader returns an error object on failure and an empty result on success.
  ASSERT_FALSE(err) << err->message();
  rw.tw.step();
  Camera* cam = rw.service->mainCamera();
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->clearFlags, CameraClear::SolidColor);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 45);
  EXPECT_TRUE(cam->cullingMask.contains(kObjectsLayer));
  EXPECT_FALSE(cam->cullingMask.contains(layers::UI));
  Light* sun = rw.service->mainLight();
  ASSERT_TRUE(sun);
  EXPECT_EQ(sun->shadows, LightShadows::Hard);
  // The box on layer 9 and the two-point line on the default layer, both admitted by the camera's
  // mask.
  EXPECT_EQ(rw.null->lastFrame()[0].items.size(), 2u);
}

TEST(RenderService, BadEnumNameIsASceneError) {
  test::RenderWorld rw;
  const auto j = nlohmann::json::parse(R"({"nodes": [
    {"name": "Cam", "components": [{"type": "Camera", "clearFlags": "sometimes"}]}]})");
  auto err = rw.world().loadSceneJson(j, "bad");
  ASSERT_TRUE(err);
  // The reason must list accepted values; "skybox" is one the scene did not mention.
  EXPECT_NE(err->reason.find("skybox"), std::string::npos) << err->message();
}

}  // namespace
}  // namespace fp
