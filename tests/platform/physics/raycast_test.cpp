/*
 * Places colliders on nodes in a small world, sends rays or spheres through it and compares the
 * hits with positions worked out by hand. Colliders are mostly queried right after they are made,
 * with no simulation step between, so a query has to see new ones by itself. After a node is
 * moved, the transforms are synced or the world is stepped before the next query. Layer masks and
 * trigger handling are passed per call, while the switches on the shared physics object apply from
 * the next query on.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace fp::test {
namespace {

// Layers a program names for itself; to the engine they are numbers.
constexpr int kObjectsLayer = 9;
constexpr int kPaletteLayer = 12;
constexpr int kPicturesLayer = 24;

// A unit quad in the xy plane facing -z, with texture coordinates (0,0) bottom left to
// (1,1) top right.
CollisionMeshPtr quadMesh() {
  auto m = std::make_shared<CollisionMesh>();
  m->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The winding decides which side is the front. For 0, 2, 1 the edges are (1, 1, 0) and (1, 0,
  // 0), whose cross product points to -z; 0, 3, 2 gives the same. Reordering the indices would
  // turn the quad away from rays that travel along +z.
  m->indices = {0, 2, 1, 0, 3, 2};
  return m;
}

class RaycastTest : public PhysicsTest {
 protected:
  // Starts at z = -10, so the distance of a hit is its z plus 10.
  const Ray alongZ{{0, 0, -10}, {0, 0, 1}};
};

TEST_F(RaycastTest, HitReportsNodePointNormalDistance) {
  // The box is 2 deep around z = 5, so its near face is at z = 4, 14 from the ray's start. A
  // length of 13.9 ends just short of it.
  BoxCollider* b = box("Wall", {0, 0, 5}, {4, 4, 2});
  auto hit = physics->raycast(alongZ, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, b->node());
  EXPECT_EQ(hit->collider, b);
  EXPECT_EQ(hit->rigidbody, nullptr);
  EXPECT_NEAR(hit->distance, 14.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(hit->point, Vec3(0, 0, 4)), 0.0f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
  EXPECT_FALSE(hit->hasTextureCoord);
  EXPECT_FALSE(physics->raycast(alongZ, 13.9f));  // too short
}

TEST_F(RaycastTest, ShapesAreHitOnTheirSurfaceAndNotFromInside) {
  Node* ball = node("Ball", {0, 0, 0});
  ball->addComponent<SphereCollider>()->radius = 2;
  Node* turned = node("Turned", {0, 0, 10});
  turned->setEulerAngles({0, 45, 0});
  turned->addComponent<BoxCollider>();
  // At height 1 the ray meets the radius 2 ball at z = -sqrt(4 - 1), about -1.732, and the
  // normal's y is 1 / 2. The turned box reaches only to y = 0.5, so it is not in the way.
  auto hit = physics->raycast({{0, 1, -10}, {0, 0, 1}}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, ball);
  EXPECT_NEAR(hit->point.z, -std::sqrt(3.0f), 1e-3f);
  EXPECT_NEAR(glm::length(hit->normal), 1.0f, 1e-4f);
  EXPECT_NEAR(hit->normal.y, 0.5f, 1e-3f);
  // From inside the ball the ray goes on to the turned box's corner edge.
  auto inside = physics->raycast({{0, 0, 0}, {0, 0, 1}}, 100);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->node, turned);
  EXPECT_NEAR(inside->point.z, 10 - std::sqrt(0.5f), 1e-3f);
}

TEST_F(RaycastTest, LayerMaskSkipsOtherLayers) {
  box("Near", {0, 0, 0}, Vec3(1), kObjectsLayer);
  box("Far", {0, 0, 5}, Vec3(1), kPaletteLayer);
  // Nearest to the ray's start, so it wins whenever the mask lets its layer through; the default
  // mask has to leave it out to reach "Near".
  box("Ignored", {0, 0, -5}, Vec3(1), layers::IgnoreRaycast);
  struct Case {
    LayerMask mask;
    const char* want;
  };
  const Case cases[] = {
      {kDefaultRaycastLayers, "Near"},  // skips "Ignore Raycast"
      {LayerMask::everything(), "Ignored"},
      {LayerMask::of(kPaletteLayer), "Far"},
      {LayerMask::of(kObjectsLayer) | LayerMask::of(kPaletteLayer), "Near"},
      {LayerMask::of(kPicturesLayer), nullptr},
  };
  for (const Case& c : cases) {
    auto hit = physics->raycast(alongZ, 100, c.mask);
    if (!c.want) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit) << c.want;
    EXPECT_EQ(hit->node->name(), c.want);
  }
}

TEST_F(RaycastTest, TriggerVolumesCountOnlyOnRequest) {
  box("Volume", {0, 0, 0}, Vec3(1))->isTrigger = true;
  box("Solid", {0, 0, 5}, Vec3(1));
  EXPECT_EQ(physics->raycast(alongZ, 100, kDefaultRaycastLayers, QueryTriggers::Ignore)->node->name(), "Solid");
  EXPECT_EQ(physics->raycast(alongZ, 100, kDefaultRaycastLayers, QueryTriggers::Collide)->node->name(), "Volume");
  // With no trigger argument the query falls back on this switch, so the same call changes its
  // answer from "Solid" to "Volume" when it is flipped.
  physics->queriesHitTriggers = false;
  EXPECT_EQ(physics->raycast(alongZ, 100)->node->name(), "Solid");
  physics->queriesHitTriggers = true;
  EXPECT_EQ(physics->raycast(alongZ, 100)->node->name(), "Volume");
}

TEST_F(RaycastTest, RaycastAllIsSortedAndHasOneHitPerCollider) {
  box("C", {0, 0, 6}, Vec3(1));
  box("A", {0, 0, 0}, Vec3(1));
  box("B", {0, 0, 3}, Vec3(1));
  Node* picture = node("Picture", {0, 0, 9});
  // The ray crosses the quad at its middle, on the diagonal that both triangles share. The
  // collider must still give one hit, not one for each triangle. The boxes above are added out of
  // order so that sorting is really tested.
  picture->addComponent<MeshCollider>()->setMesh(quadMesh());
  auto hits = physics->raycastAll(alongZ, 100);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].node->name(), "A");
  EXPECT_EQ(hits[1].node->name(), "B");
  EXPECT_EQ(hits[2].node->name(), "C");
  EXPECT_EQ(hits[3].node->name(), "Picture");
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
}

TEST_F(RaycastTest, TextureCoordinatesOnATexturedQuad) {
  Node* picture = node("Picture", {1, 2, 3});
  picture->setEulerAngles({10, 30, 0});
  picture->setLocalScale({2, 3, 1});
  picture->setLayer(kPicturesLayer);
  // No mesh is set on the collider below, so it has to get one from this source, by way of its
  // node.
  physics->setMeshSource([](const Node& n) { return n.name() == "Picture" ? quadMesh() : nullptr; });
  picture->addComponent<MeshCollider>();
  struct Case {
    Vec2 local;  // point on the quad, in its own space
  };
  const Case cases[] = {{{0.2f, -0.1f}}, {{-0.45f, 0.45f}}, {{0.0f, 0.0f}}, {{0.3f, 0.49f}}};
  for (const Case& c : cases) {
    const Vec3 target = picture->transformPoint({c.local.x, c.local.y, 0});
    // The slant makes sure the texture coordinate comes from the point that was hit, not from the
    // ray's direction or origin.
    const Vec3 dir = glm::normalize(picture->forward() + Vec3(0.1f, -0.2f, 0));  // not square on
    auto hit = physics->raycast({target - dir * 5.0f, dir}, 100, LayerMask::of(kPicturesLayer));
    ASSERT_TRUE(hit);
    ASSERT_TRUE(hit->hasTextureCoord);
    // The quad spans -0.5 to 0.5 and its coordinates 0 to 1, so local (0.2, -0.1) maps to (0.7,
    // 0.4). Rotation and scale must not change that.
    EXPECT_NEAR(hit->textureCoord.x, c.local.x + 0.5f, 1e-3f);
    EXPECT_NEAR(hit->textureCoord.y, c.local.y + 0.5f, 1e-3f);
    EXPECT_NEAR(glm::distance(hit->point, target), 0.0f, 1e-3f);
    EXPECT_GE(hit->triangleIndex, 0);
    EXPECT_NEAR(glm::dot(hit->normal, -picture->forward()), 1.0f, 1e-4f);
  }
}

TEST_F(RaycastTest, MeshBackFacesOnlyOnRequest) {
  Node* picture = node("Picture", {0, 0, 0});
  picture->addComponent<MeshCollider>()->setMesh(quadMesh());
  const Ray fromBehind{{0, 0, 5}, {0, 0, -1}};
  EXPECT_TRUE(physics->raycast(alongZ, 100));
  EXPECT_FALSE(physics->raycast(fromBehind, 100));
  // Until this is set, the quad is invisible from behind. Once it is, the reported normal is
  // turned to +z, against the ray, rather than left on the front side.
  physics->queriesHitBackfaces = true;
  auto hit = physics->raycast(fromBehind, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->normal.z, 1.0f, 1e-4f);  // faces the ray
}

TEST_F(RaycastTest, HitsOnACompoundBodyNameTheChildCollider) {
  Node* root = node("Body", {0, 0, 0});
  Node* left = node("Left", {-2, 0, 0}, root);
  Node* right = node("Right", {2, 0, 0}, root);
  left->addComponent<BoxCollider>();
  auto* rc = right->addComponent<SphereCollider>();
  // Only the right child changes layer. The body is shared, yet the mask is tested against each
  // child's own layer, so the last ray misses the left box.
  right->setLayer(kObjectsLayer);
  auto* rb = root->addComponent<Rigidbody>();
  rb->isKinematic = true;
  auto hit = physics->raycast({{2, 0, -10}, {0, 0, 1}}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, rc);
  EXPECT_EQ(hit->rigidbody, rb);
  EXPECT_FALSE(physics->raycast({{-2, 0, -10}, {0, 0, 1}}, 100, LayerMask::of(kObjectsLayer)));
}

TEST_F(RaycastTest, QueriesFollowMovedNodes) {
  BoxCollider* b = box("Mover", {0, 0, 0}, Vec3(1));
  EXPECT_TRUE(physics->raycast(alongZ, 100));
  b->node()->setPosition({5, 0, 0});
  // Brings the moved node into the query world without simulating; the later step has to leave it
  // at the new place too.
  physics->syncTransforms();
  EXPECT_FALSE(physics->raycast(alongZ, 100));
  w.step();
  EXPECT_TRUE(physics->raycast({{5, 0, -10}, {0, 0, 1}}, 100));
}

TEST_F(RaycastTest, SphereCastAndOverlap) {
  box("Post", {0.8f, 0, 5}, Vec3(1));  // beside the ray: only a fat sweep touches it
  EXPECT_FALSE(physics->raycast(alongZ, 100));
  // The box's near side is at x = 0.3, so a radius of 0.5 touches it and 0.2 does not. Contact is
  // on the edge at z = 4.5, when the sphere's centre is sqrt(0.25 - 0.09) = 0.4 before it: 14.1
  // travelled, within the tolerance.
  auto hit = physics->sphereCast(alongZ, 0.5f, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node->name(), "Post");
  EXPECT_NEAR(hit->point.x, 0.3f, 0.02f);
  EXPECT_NEAR(hit->point.z, 4.5f, 0.05f);
  EXPECT_NEAR(hit->distance, 14.0f, 0.2f);
  EXPECT_FALSE(physics->sphereCast(alongZ, 0.2f, 100));
  // This sphere reaches z = 4.6, just past the near face at 4.5.
  auto near = physics->overlapSphere({0.8f, 0, 4.1f}, 0.5f);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0]->node()->name(), "Post");
  EXPECT_TRUE(physics->overlapSphere({0, 10, 0}, 0.5f).empty());
}

}  // namespace
}  // namespace fp::test
