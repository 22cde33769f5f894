/*
 * Checks nodes and the values around them: world transforms through parents, reparenting, lookup
 * by name, path or tag, sibling order, layers and a scene replacement deferred to the end of a
 * frame. Most tests build a small tree in a fresh test world, change one node and read the effect
 * on its relatives. Layer names are tried on a separate table without a world, and the scene test
 * writes a real file for the world to load.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/colors.h"
#include "platform/core/json_types.h"
#include "platform/core/layers.h"
#include "tests/platform/core/probe.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

void expectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Node, WorldTransformFollowsParents) {
  TestWorld w;
  Node* p = w->createNode("P");
  Node* c = w->createNode("C", p);
  p->setLocalPosition({1, 0, 0});
  p->setLocalEulerAngles({0, 90, 0});
  p->setLocalScale({2, 2, 2});
  c->setLocalPosition({0, 0, 1});
  // The child's offset (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees about y to (2, 0,
  // 0), then moved by the parent's (1, 0, 0).
  expectVec(c->position(), {3, 0, 0});
  expectVec(c->forward(), {1, 0, 0});
  expectVec(c->lossyScale(), {2, 2, 2});
  const uint64_t v = c->transformVersion();
  p->setLocalPosition({0, 5, 0});  // a parent's move invalidates the child
  EXPECT_GT(c->transformVersion(), v);
  // The turned and scaled offset is still (2, 0, 0); only the parent's position in the sum has
  // changed.
  expectVec(c->position(), {2, 5, 0});
  expectVec(c->inverseTransformPoint(c->transformPoint({1, 2, 3})), {1, 2, 3});
  c->setPosition({0, 0, 0});
  expectVec(c->position(), {0, 0, 0});
}

TEST(Node, SetParentKeepsWorldPoseOrLocalPose) {
  TestWorld w;
  Node* a = w->createNode("A");
  a->setLocalPosition({10, 0, 0});
  a->setLocalEulerAngles({0, 45, 0});
  Node* b = w->createNode("B");
  b->setLocalPosition({1, 2, 3});
  b->setLocalEulerAngles({0, 10, 0});
  ASSERT_TRUE(b->setParent(a, true));
  // With true the world pose stays, so the local pose is recomputed against A's position and 45
  // degree turn. With false, further down, the local values are kept instead.
  expectVec(b->position(), {1, 2, 3});
  expectVec(b->eulerAngles(), {0, 10, 0});
  EXPECT_EQ(a->childCount(), 1u);
  EXPECT_EQ(w->activeScene()->roots().size(), 1u);
  ASSERT_TRUE(b->setParent(nullptr, false));
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(w->activeScene()->roots().size(), 2u);
  // Cycles are refused.
  Node* c = w->createNode("C", a);
  // C is a child of A, so A under C would close a loop. A refused call returns false and changes
  // nothing.
  EXPECT_FALSE(a->setParent(c));
  EXPECT_FALSE(a->setParent(a));
  EXPECT_EQ(c->parent(), a);
}

TEST(Node, FindByNamePathAndTag) {
  TestWorld w;
  Node* a = w->createNode("A");
  Node* b = w->createNode("B", a);
  Node* c = w->createNode("C", b);
  c->setTag("Important");
  EXPECT_EQ(a->find("B/C"), c);
  // A node's find follows a path from its direct children, so the grandchild needs "B/C". The
  // world's find also accepts a bare name at any depth.
  EXPECT_EQ(a->find("C"), nullptr);
  EXPECT_EQ(w->find("A/B/C"), c);
  EXPECT_EQ(w->find("C"), c);
  EXPECT_EQ(w->findWithTag("Important"), c);
  EXPECT_EQ(c->path(), "A/B/C");
  b->setActive(false);
  // C is still active itself, but its hidden parent takes it out of the tag search unless inactive
  // nodes are asked for.
  EXPECT_EQ(w->findWithTag("Important"), nullptr);
  EXPECT_EQ(w->findWithTag("Important", true), c);
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_TRUE(c->activeSelf());
}

TEST(Node, LayerOutOfRangeIsClampedWithWarning) {
  TestWorld w;
  Node* a = w->createNode("A");
  a->setLayer(40);
  EXPECT_EQ(a->layer(), 31);
  EXPECT_TRUE(w.log().contains("layer 40"));
}

TEST(EngineValues, NamedColoursAndLayerNames) {
  EXPECT_FLOAT_EQ(colors::yellow.g, 0.92156863f);
  LayerNames names;
  EXPECT_EQ(names.find("UI"), layers::UI);
  EXPECT_EQ(names.find("Ignore Raycast"), layers::IgnoreRaycast);
  EXPECT_EQ(names.find("Palette"), std::nullopt);  // a program's own layers are its to name
  // The name is not known yet, so the mask is refused as a whole; the same list is accepted
  // further down once layer 12 has the name.
  EXPECT_THROW(layerMaskFromJson(nlohmann::json::parse(R"([9, "Palette"])"), names), std::invalid_argument);
  EXPECT_TRUE(names.add("Palette", 12));
  EXPECT_FALSE(names.add("Palette", 13));  // one layer per name
  EXPECT_FALSE(names.add("Beyond", 32));
  EXPECT_EQ(names.name(12), "Palette");
  EXPECT_EQ(layerMaskFromJson(nlohmann::json::parse(R"([9, "Palette"])"), names).bits, (1u << 9) | (1u << 12));
}

TEST(Scenes, ReplaceLaterHappensAtEndOfFrame) {
  TestWorld w;
  ASSERT_FALSE(w->loadSceneJson(nlohmann::json::parse(R"({"nodes": [{"name": "Old"}]})"), "a"));
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto file = std::filesystem::temp_directory_path() / ("fp_replace_" + std::to_string(::getpid())) / "start.scene.json";
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // world reads it.
  std::ofstream(file) << R"({"nodes": [{"name": "Managers", "tag": "Important"}]})";
  w->replaceSceneLater(file.string());
  EXPECT_NE(w->find("Old"), nullptr);
  w.step();
  std::filesystem::remove_all(file.parent_path());
  EXPECT_EQ(w->find("Old"), nullptr);
  EXPECT_NE(w->findWithTag("Important"), nullptr);
  // The file gives no name, so the scene takes it from the file name without ".scene.json".
  EXPECT_EQ(w->activeScene()->name(), "start");
}

TEST(Node, SetAsLastSiblingMovesItBehindTheOthers) {
  TestWorld w;
  Node* p = w->createNode("P");
  Node* a = w->createNode("A", p);
  Node* b = w->createNode("B", p);
  Node* c = w->createNode("C", p);
  a->setAsLastSibling();
  EXPECT_EQ(p->child(0), b);
  EXPECT_EQ(p->child(1), c);
  EXPECT_EQ(p->child(2), a);
  EXPECT_EQ(a->siblingIndex(), 2);
  a->setAsLastSibling();  // already last
  EXPECT_EQ(p->child(2), a);
  EXPECT_EQ(p->childCount(), 3u);
  p->setAsLastSibling();  // a root has no siblings to pass
  EXPECT_EQ(p->parent(), nullptr);
}

}  // namespace
}  // namespace fp::test
