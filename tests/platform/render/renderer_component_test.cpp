/*
 * Follows a renderer's material from shared to private. sharedMaterial() reads without copying,
 * while material() makes the renderer's own copy on first use and returns that copy afterwards.
 * Assigning a shared material drops the copy again. The tests also cover copying a node, running
 * without a render service, and a material name that does not exist.
 */
#include "platform/render/renderer_component.h"

#include <gtest/gtest.h>

#include "tests/platform/render/render_test_support.h"

namespace fp {
namespace {

// Used instead of RenderWorld's solid(), which sets a colour through material() and so would hand
// back a renderer that already owns a copy.
MeshRenderer* plain(test::RenderWorld& rw, const std::string& name) {
  Node* n = rw.tw->createNode(name);
  auto* r = n->addComponent<MeshRenderer>();
  r->materials = {{"material", "Default"}};
  return r;
}

TEST(RendererMaterials, FirstWriteMakesAnOwnCopyAndTheSharedOneStays) {
  test::RenderWorld rw;
  auto* a = plain(rw, "A");
  auto* b = plain(rw, "B");
  MaterialRef shared = rw.service->assets().material("Default");
  // Reading the shared material must not create a copy, which the next line confirms.
  EXPECT_EQ(a->sharedMaterial(), shared);
  EXPECT_FALSE(a->hasOwnMaterial());

  MaterialRef own = a->material();
  ASSERT_TRUE(own);
  EXPECT_NE(own, shared);
  EXPECT_TRUE(a->hasOwnMaterial());
  own->setColor("_albedoColor", {1, 0, 0, 1});
  EXPECT_EQ(a->material(), own) << "the copy is made once";
  EXPECT_EQ(shared->getColor("_albedoColor"), Color(1, 1, 1, 1));
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_EQ(b->sharedMaterial()->getColor("_albedoColor"), Color(1, 1, 1, 1));
  // Drawing has to use the private copy, or the red would not appear on screen.
  EXPECT_EQ(a->drawMaterials().front(), own);
}

TEST(RendererMaterials, SettingASharedMaterialDropsTheOwnCopy) {
  test::RenderWorld rw;
  auto* a = plain(rw, "A");
  a->material()->setFloat("_selectionAmount", 1);
  MaterialRef glass = rw.service->assets().material("Glass");
  a->setSharedMaterial(glass);
  EXPECT_FALSE(a->hasOwnMaterial());
  EXPECT_EQ(a->sharedMaterial(), glass);
  // The stored reference follows the assignment, so the list no longer says "Default".
  EXPECT_EQ(a->materials.front().name, "Glass");
}

TEST(RendererMaterials, CopyOfALiveNodeSharesItsMaterialUntilItWrites) {
  test::RenderWorld rw;
  auto* a = plain(rw, "A");
  // Components added in code carry no registered type until stamped (the scene loader does it).
  rw.tw->registry().find<MeshRenderer>()->stamp(*a);
  a->material()->setColor("_albedoColor", {0, 1, 0, 1});
  Node* copy = rw.world().instantiate(*a->node());
  ASSERT_TRUE(copy);
  auto* b = copy->getComponent<MeshRenderer>();
  ASSERT_TRUE(b);
  // The copy sees A's private green, not the white of the Default material.
  EXPECT_EQ(b->sharedMaterial()->getColor("_albedoColor"), Color(0, 1, 0, 1));
  b->material()->setColor("_albedoColor", {0, 0, 1, 1});
  // B's blue went into a copy of its own, so A stays green.
  EXPECT_EQ(a->material()->getColor("_albedoColor"), Color(0, 1, 0, 1));
}

TEST(RendererMaterials, WithoutARenderServiceMaterialsStillWork) {
  // A plain test world, with no render service and so no asset store to look "Anything" up in.
  test::TestWorld tw;
  Node* n = tw->createNode("N");
  auto* r = n->addComponent<MeshRenderer>();
  r->materials = {{"material", "Anything"}};
  r->material()->setColor("_albedoColor", {1, 0, 0, 1});
  // Reads back through a second material() call, so the fallback material must also be kept
  // between calls.
  EXPECT_EQ(r->material()->getColor("_albedoColor"), Color(1, 0, 0, 1));
  EXPECT_TRUE(r->sharedMesh());
}

TEST(RendererMaterials, MissingMaterialWarnsOnceAndIsMagenta) {
  test::RenderWorld rw;
  auto* a = plain(rw, "A");
  // Replaces the list before the first sharedMaterial() call, so the missing name is the first one
  // looked up.
  a->materials = {{"material", "NoSuchMaterial"}};
  auto* b = plain(rw, "B");
  b->materials = {{"material", "NoSuchMaterial"}};
  ASSERT_TRUE(a->sharedMaterial());
  ASSERT_TRUE(b->sharedMaterial());
  EXPECT_TRUE(rw.service->assets().isPlaceholder(*a->sharedMaterial()));
  // Two renderers ask for the same missing name; the warning is given per name, not per renderer.
  EXPECT_EQ(rw.tw.log().count("NoSuchMaterial"), 1u);
}

}  // namespace
}  // namespace fp
