// The figure templates: built from the generated solids with their own colours.
#include <gtest/gtest.h>

#include <set>

#include "tests/platform/render/render_test_support.h"

namespace fp {
namespace {

// Builds each figure template by name and checks the result: real meshes and materials behind its
// renderers, at least two material names among them, and world bounds within 0.7 of the origin on
// each axis. That test reads no pixels; a second one renders the fox through GL and samples one
// point of its body. The parameter is the part of the template name after "figure_", so adding a
// name to the list covers another figure.
class Figure : public ::testing::TestWithParam<std::string> {};

TEST_P(Figure, InstantiatesWithColouredSolidsInsideTheUnitBox) {
  test::RenderWorld rw;
  std::string err;
  auto t = rw.world().assets().templateFile("figure_" + GetParam(), &err);
  ASSERT_TRUE(t) << err;
  Node* n = rw.world().instantiate(*t);
  ASSERT_TRUE(n) << rw.tw.log().lines().back().text;
  auto parts = n->getComponentsInChildren<MeshRenderer>();
  EXPECT_GE(parts.size(), 2u);
  std::set<std::string> colours;
  for (auto* p : parts) {
    ASSERT_TRUE(p->sharedMesh());
    EXPECT_FALSE(rw.service->assets().isPlaceholder(*p->sharedMesh())) << p->node()->name();
    ASSERT_TRUE(p->sharedMaterial());
    EXPECT_FALSE(rw.service->assets().isPlaceholder(*p->sharedMaterial())) << p->node()->name();
    colours.insert(p->sharedMaterial()->name());
    const Bounds b = p->worldBounds();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(b.min[i], -0.7f) << p->node()->name();
      EXPECT_LE(b.max[i], 0.7f) << p->node()->name();
    }
  }
  EXPECT_GE(colours.size(), 2u);
  for (const auto& line : rw.tw.log().lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
}

INSTANTIATE_TEST_SUITE_P(All, Figure, ::testing::Values("Karrot", "SphereTree", "ConeTree", "Fox", "Bunny"));

TEST(FigurePixels, TheFoxIsOrange) {
  std::string why;
  test::RenderWorld rw(96, 96, &why);
  // The service is null when no context could be made, so the skip comes before anything renders.
  if (!rw.service) GTEST_SKIP() << "no headless GL: " << why;
  Camera* cam = rw.camera({1.5f, 0.3f, 0}, {0, -90, 0});  // from the fox's side
  cam->clearFlags = CameraClear::SolidColor;
  cam->backgroundColor = {0, 0, 0, 1};
  rw.sun({40, -90, 0});
  std::string err;
  Node* fox = rw.world().instantiate(*rw.world().assets().templateFile("figure_Fox", &err));
  ASSERT_TRUE(fox);
  rw.tw.step();
  const Image img = rw.service->readPixels();
  const Vec3 body = cam->worldToScreenPoint({0, -0.1f, 0});
  const Color c = img.pixel(static_cast<int>(body.x), img.height - 1 - static_cast<int>(body.y));
  EXPECT_GT(c.r, 0.5f);
  // Orange means red above green above blue; a ratio leaves room for the lighting's effect on
  // brightness.
  EXPECT_GT(c.r, c.g * 1.4f);
  EXPECT_GT(c.g, c.b);
}

}  // namespace
}  // namespace fp
