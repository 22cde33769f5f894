// Pixels by texture coordinates: the pixel a coordinate picks (1 picks the last one),
// rows counted upwards, and which hits can be sampled at all.
#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/physics/colliders.h"
#include "platform/physics/raycast_hit.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/test_world.h"
#include "tools/texture_pick.h"

namespace fp::test {
namespace {

// Follows texture lookup from a single coordinate, through a whole image, to a ray hit on a
// textured node. Coordinates run from 0 to 1 with rows counted from the bottom, whereas the image
// counts its rows from the top, so mixing the two up would flip the picture. Hits are built by
// hand, so no ray is cast and each part of a hit can be taken away separately.
TEST(TexturePick, ACoordinatePicksItsPixelAndOnePicksTheLast) {
  struct Case {
    float t;
    int size, pixel;
  };
  // The pixel is the coordinate times the size, rounded down and held within 0 to size - 1. So
  // 0.7499 x 4 = 2.9996 picks 2, 1 x 4 picks 3 instead of running off the end, and -0.1 picks 0.
  const Case cases[] = {{0, 256, 0},        {0.5f, 256, 128},  {0.999f, 256, 255}, {1, 256, 255},
                        {1, 4, 3},          {0.75f, 4, 3},     {0.7499f, 4, 2},    {0.25f, 4, 1},
                        {-0.1f, 4, 0},      {1.5f, 4, 3},      {0.5f, 1, 0},       {1, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(pixelIndex(c.t, c.size), c.pixel) << c.t << " of " << c.size;
}

TEST(TexturePick, PixelsCountUpwardsAsTextureCoordinatesDo) {
  Image img(2, 2);
  setTexel(img, 0, 0, {1, 0, 0, 1});  // bottom left
  setTexel(img, 1, 1, {0, 0, 1, 1});  // top right
  EXPECT_EQ(img.pixel(0, 1), Color(1, 0, 0, 1)) << "the bottom row is the last row in memory";
  EXPECT_EQ(texelAt(img, {0, 0}), Color(1, 0, 0, 1));
  EXPECT_EQ(texelAt(img, {1, 1}), Color(0, 0, 1, 1));
  EXPECT_EQ(texelAt(img, {0.99f, 0.99f}), Color(0, 0, 1, 1));
  EXPECT_EQ(img.sample({0.1f, 0.1f}), texelAt(img, {0.1f, 0.1f})) << "the renderer's sampling agrees on the corner";
}

// A textured node whose pixels tell where they are: red is the column / 4 and green the row / 4,
// so a sampled colour gives its pixel back.
struct Surface {
  TestWorld tw;
  Node* n = nullptr;
  MaterialRef material;
  Surface() {
    n = tw->createNode("Picture");
    n->addComponent<MeshRenderer>();
    material = std::make_shared<Material>(nullptr, "Picture");
    Image img(4, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) setTexel(img, x, y, {x / 4.f, y / 4.f, 0, 1});
    material->setTexture("_MainTex", std::make_shared<Texture>(img));
    n->getComponent<MeshRenderer>()->setMaterial(material);
    n->addComponent<MeshCollider>();
  }
  RaycastHit hit(Vec2 uv) {
    RaycastHit h;
    h.node = n;
    h.collider = n->getComponent<MeshCollider>();
    h.hasTextureCoord = true;
    h.textureCoord = uv;
    return h;
  }
};

TEST(TexturePick, AHitOnAPictureGivesThePixelUnderIt) {
  Surface s;
  struct Case {
    Vec2 uv;
    int x, y;
  };
  const Case cases[] = {{{0, 0}, 0, 0}, {{1, 1}, 3, 3}, {{0.5f, 0.25f}, 2, 1}, {{1, 0}, 3, 0}, {{0.3f, 0.99f}, 1, 3}};
  for (const Case& c : cases) {
    auto colour = sampleHit(s.hit(c.uv));
    ASSERT_TRUE(colour) << c.uv.x << ", " << c.uv.y;
    // Neighbouring pixels differ by 0.25, so a tolerance of 1/255 allows for eight-bit rounding
    // (0.25 x 255 = 63.75) without accepting the wrong pixel.
    EXPECT_NEAR(colour->r, c.x / 4.f, 1 / 255.f);
    EXPECT_NEAR(colour->g, c.y / 4.f, 1 / 255.f);
    EXPECT_EQ(colour->a, 1.0f);
  }
}

// Each block starts from a fresh, complete surface and spoils one thing, so an empty result can
// have only that cause.
TEST(TexturePick, HitsThatCannotBeSampledGiveNothing) {
  {
    Surface s;
    RaycastHit h = s.hit({0.5f, 0.5f});
    // The coordinate itself stays filled in, so the flag alone has to stop the sampling.
    h.hasTextureCoord = false;
    EXPECT_FALSE(sampleHit(h)) << "no texture coordinates";
  }
  {
    Surface s;
    RaycastHit h = s.hit({0.5f, 0.5f});
    h.collider = nullptr;
    EXPECT_FALSE(sampleHit(h)) << "no mesh collider";
  }
  {
    Surface s;
    s.material->setTexture("_MainTex", nullptr);
    EXPECT_FALSE(sampleHit(s.hit({0.5f, 0.5f}))) << "no main texture";
  }
  {
    Surface s;
    s.material->setTexture("_MainTex", Texture::makeRenderTarget(4, 4));
    EXPECT_FALSE(sampleHit(s.hit({0.5f, 0.5f}))) << "a render target is no picture in memory";
  }
  {
    Surface s;
    s.tw->destroy(s.n->getComponent<MeshRenderer>());
    // Runs a frame after the destroy, so the renderer is gone before the node is sampled.
    s.tw.step();
    EXPECT_FALSE(sampleHit(s.hit({0.5f, 0.5f}))) << "no renderer";
  }
  EXPECT_FALSE(sampleHit(RaycastHit{})) << "no node";
}

}  // namespace
}  // namespace fp::test
