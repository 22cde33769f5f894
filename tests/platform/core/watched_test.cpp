// Change notices: watched settings tell their component of writes (in code and from a
// scene file), and a component that watches its node hears of its node's and its
// parents' moves and of layer changes, until it stops watching or leaves.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/watched.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// Counts the notices by kind, so that a test can tell one notice from two or none. The settings
// are given this component as the owner to tell, and watch() switches the node notices on and off
// from outside.
class Listener : public Component {
 public:
  Watched<float> speed{this, 1.5f};
  Watched<bool> on{this, false};
  int settings = 0, moves = 0, layers = 0;
  void watch(bool w) { watchNode(w); }

 protected:
  void onSettingChanged() override { ++settings; }
  void onTransformChanged() override { ++moves; }
  void onLayerChanged() override { ++layers; }
};

TEST(Watched, ReadsAsItsValueAndTellsItsOwnerOfEveryWrite) {
  TestWorld w;
  auto* l = w->createNode("N")->addComponent<Listener>();
  EXPECT_EQ(l->speed, 1.5f);
  EXPECT_FALSE(l->on);
  l->speed = 3;
  l->on = true;
  l->on = true;  // the same value again still tells
  EXPECT_EQ(l->settings, 3);
  // Copying into a plain float checks the conversion that other code relies on when it reads a
  // setting.
  const float s = l->speed;
  EXPECT_EQ(s, 3.0f);
  EXPECT_TRUE(l->on);
}

TEST(Watched, ASceneFileSettingIsAWrite) {
  TestWorld w;
  // The type must be registered before the load, since the scene names it by this string. Each of
  // the two settings in the file makes one notice.
  w->registry().add<Listener>("Listener").setting("speed", &Listener::speed).setting("on", &Listener::on);
  auto err = w->loadSceneJson(
      {{"name", "s"}, {"nodes", {{{"name", "N"}, {"components", {{{"type", "Listener"}, {"speed", 7}, {"on", true}}}}}}}},
      "s");
  ASSERT_FALSE(err) << err->message();
  auto* l = w->find("N")->getComponent<Listener>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->speed, 7.0f);
  EXPECT_TRUE(l->on);
  EXPECT_EQ(l->settings, 2);
}

TEST(WatchNode, OwnAndParentMovesAndLayerChangesAreHeardWhileWatching) {
  TestWorld w;
  Node* parent = w->createNode("P");
  Node* n = w->createNode("N", parent);
  auto* l = n->addComponent<Listener>();
  n->setPosition({1, 0, 0});
  EXPECT_EQ(l->moves, 0) << "not watching yet";
  l->watch(true);
  n->setPosition({2, 0, 0});
  n->setLocalRotation(quatFromEuler({0, 30, 0}));
  n->setLocalScale(Vec3(2));
  EXPECT_EQ(l->moves, 3);
  parent->setPosition({0, 5, 0});
  EXPECT_EQ(l->moves, 4) << "a parent's move moves it";
  Node* other = w->createNode("O");
  n->setParent(other);
  EXPECT_GT(l->moves, 4) << "reparenting";
  // Reparenting may send more than one notice, so the count is kept here and compared later
  // instead of a fixed number.
  const int moved = l->moves;
  n->setLayer(9);
  n->setLayer(9);  // no change
  EXPECT_EQ(l->layers, 1);
  l->watch(false);
  n->setPosition({0, 0, 0});
  n->setLayer(3);
  EXPECT_EQ(l->moves, moved);
  EXPECT_EQ(l->layers, 1);
}

TEST(WatchNode, AWatcherThatIsDestroyedNoLongerCounts) {
  TestWorld w;
  Node* n = w->createNode("N");
  auto* l = n->addComponent<Listener>();
  l->watch(true);
  w->destroy(l);
  // The destroy takes effect during the step, and l must not be used after it. The new listener on
  // the same node must start as a non-watcher: the first one's watching may not pass to it.
  w.step(1);
  auto* l2 = n->addComponent<Listener>();
  n->setPosition({1, 1, 1});
  EXPECT_EQ(l2->moves, 0);
  l2->watch(true);
  n->setPosition({2, 1, 1});
  EXPECT_EQ(l2->moves, 1);
}

}  // namespace
}  // namespace fp::test
