/*
 * Pins down how a material answers property reads: a stored value is returned when its type suits
 * the read, and otherwise the shader's declared default shows through. Most tests take materials
 * and shaders from a RenderWorld's asset store, while the clone test builds a bare material with
 * no shader. Property names, uniforms and defaults of the two shaders are compared directly, and
 * the warning for undeclared names is counted in the log after stepping the world.
 */
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/render_assets.h"
#include "tests/platform/render/render_test_support.h"

namespace fp {
namespace {

TEST(Material, ShaderDefaultsUntilSet) {
  test::RenderWorld rw;
  MaterialRef m = rw.service->assets().createMaterial("Standard", "Test");
  EXPECT_EQ(m->getColor("_albedoColor"), Color(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(m->getFloat("_selectionAmount"), 0.0f);
  m->setColor("_albedoColor", {1, 0, 0, 1});
  m->setFloat("_selectionAmount", 1);
  EXPECT_EQ(m->getColor("_albedoColor"), Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(m->getFloat("_selectionAmount"), 1.0f);
}

TEST(Material, ColoursAndVectorsAreInterchangeableOtherMismatchesReadTheDefault) {
  test::RenderWorld rw;
  MaterialRef m = rw.service->assets().createMaterial("Standard");
  // Written as a vector and read as a colour: x, y, z, w come back as r, g, b, a.
  m->setVector("_flatNearColor", {0.1f, 0.2f, 0.3f, 1});
  EXPECT_EQ(m->getColor("_flatNearColor"), Color(0.1f, 0.2f, 0.3f, 1));
  m->setFloat("_albedoColor", 0.5f);  // wrong type: kept, but the shader sees its default
  EXPECT_EQ(m->getColor("_albedoColor"), Color(1, 1, 1, 1));
  // values() holds what was written, so the float is still listed although getColor just returned
  // white.
  EXPECT_TRUE(m->values().count("_albedoColor"));
}

TEST(Material, EveryPropertyTheScenesSetIsDeclared) {
  test::RenderWorld rw;
  ShaderRef s = rw.service->assets().shader("Standard");
  // Ends the test early if the shader did not load, as the lookups below would otherwise run
  // against the placeholder.
  ASSERT_FALSE(s->placeholder);
  std::vector<std::string> names = {"_albedoColor", "_selectionAmount", "_hoverAmount", "_hoverColor", "_fresnelColor",
                                    "_depthColor", "_depthStrength", "depthFrom", "depthTo", "_mainTexture",
                                    "_MainTex", "_MainTexB", "_LerpValue", "_lightDirection", "_color0", "_color1",
                                    "_brush"};
  // Two prefixes times seven suffixes add 14 names, such as "_flat" + "NearColor" =
  // "_flatNearColor", to the 17 listed above.
  for (const char* fam : {"_flat", "_colorize"})
    for (const char* p : {"NearColor", "FarColor", "NearOpacity", "FarOpacity", "NearFar", "MinMax", "LinearExpBlend"})
      names.push_back(std::string(fam) + p);
  for (const auto& n : names) EXPECT_TRUE(s->find(n)) << n;
  ShaderRef h = rw.service->assets().shader("Highlight");
  EXPECT_TRUE(h->find("AlbedoColor"));
  EXPECT_TRUE(h->find("SelectionAmount"));
}

// The handles' shader is the object shader under two other names: it feeds every uniform
// the object shader feeds, with the same type and default, or what it leaves out reads 0.
TEST(Material, TheHighlightShaderFeedsEveryUniformOfTheObjectShader) {
  test::RenderWorld rw;
  ShaderRef s = rw.service->assets().shader("Standard");
  ShaderRef h = rw.service->assets().shader("Highlight");
  ASSERT_FALSE(s->placeholder);
  ASSERT_FALSE(h->placeholder);
  EXPECT_EQ(h->vertexSource, s->vertexSource);
  EXPECT_EQ(h->fragmentSource, s->fragmentSource);
  for (const auto& sp : s->properties) {
    // Matched by uniform, because the two shaders may give the same uniform different property
    // names.
    const auto it = std::find_if(h->properties.begin(), h->properties.end(),
                                 [&](const ShaderProperty& hp) { return hp.uniform == sp.uniform; });
    // Must be an ASSERT: the lines below dereference the iterator.
    ASSERT_NE(it, h->properties.end()) << sp.uniform;
    EXPECT_EQ(it->type, sp.type) << sp.uniform;
    EXPECT_EQ(it->defaultFloat, sp.defaultFloat) << sp.uniform;
    EXPECT_EQ(it->defaultVector, sp.defaultVector) << sp.uniform;
    EXPECT_EQ(it->defaultTexture, sp.defaultTexture) << sp.uniform;
  }
  // The loop compares uniforms and would not notice a wrong property name, so the two renamed ones
  // are checked here.
  EXPECT_EQ(h->find("AlbedoColor")->uniform, "_albedoColor");
  EXPECT_EQ(h->find("SelectionAmount")->uniform, "_selectionAmount");
}

TEST(Material, UnknownPropertyIsKeptAndLoggedOnce) {
  test::RenderWorld rw;
  auto* cam = rw.camera({0, 0, -5});
  (void)cam;
  auto* r = rw.solid("cube", {0, 0, 0}, {1, 0, 0, 1});
  r->material()->setFloat("_noSuchThing", 3);
  rw.tw.step(3);
  EXPECT_FLOAT_EQ(r->material()->getFloat("_noSuchThing"), 3.0f);
  EXPECT_EQ(rw.tw.log().count("_noSuchThing"), 1u);
  // A second renderer with the same unknown name adds no new warning.
  auto* r2 = rw.solid("sphere", {2, 0, 0}, {0, 1, 0, 1});
  // solid() gave each renderer its own material copy, so the warning has to be remembered across
  // materials, not per copy.
  r2->material()->setFloat("_noSuchThing", 1);
  rw.tw.step(1);
  EXPECT_EQ(rw.tw.log().count("_noSuchThing"), 1u);
}

TEST(Material, CloneCopiesValuesAndBlending) {
  Material a(nullptr, "A");
  // Components above 1 would expose any clamping on the way through clone().
  a.setColor("c", {1, 2, 3, 4});
  a.setBlend(BlendMode::Transparent);
  auto b = a.clone();
  EXPECT_EQ(b->name(), "A (Instance)");
  EXPECT_EQ(b->getColor("c"), Color(1, 2, 3, 4));
  EXPECT_TRUE(b->transparent());
  EXPECT_GE(b->renderQueue(), 2500);
  // Writing to the clone must leave the source alone, which shows the values are copied and not
  // shared.
  b->setColor("c", {0, 0, 0, 0});
  EXPECT_EQ(a.getColor("c"), Color(1, 2, 3, 4));
}

}  // namespace
}  // namespace fp
