/*
 * Checks the order and timing of component callbacks by attaching recording probes to nodes,
 * running frames and comparing the journal they write. Creating and enabling happen at once when
 * an active node gets a component, while start, update, late update and fixed update come with a
 * frame. Destruction is carried out at the end of a frame, so tests that destroy something step
 * the world before they look at the result. Many tests clear the journal after a warm-up frame so
 * that only the calls under test remain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/platform/core/probe.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

class Lifecycle : public ::testing::Test {
 protected:
  Journal j;  // outlives the world, which writes to it while tearing down
  TestWorld w;
  // Label and journal are set before addComponent, because create and enable are recorded inside
  // that call on an active node. The returned pointer is borrowed; the node holds the shared one.
  Probe* probe(Node* n, const std::string& label) {
    auto p = std::make_shared<Probe>();
    p->label = label;
    p->journal = &j;
    return static_cast<Probe*>(n->addComponent(p));
  }
};

TEST_F(Lifecycle, OrderOfFirstAppearanceAndEachFrame) {
  Node* n = w->createNode("A");
  probe(n, "a");
  EXPECT_EQ(j.calls, (std::vector<std::string>{"a:create", "a:enable"}));
  j.clear();
  w.step(1, 0.02);
  EXPECT_EQ(j.calls, (std::vector<std::string>{"a:start", "a:update", "a:late", "a:fixed"}));
  j.clear();
  w.step(1, 0.01);  // less than a physics step
  EXPECT_EQ(j.calls, (std::vector<std::string>{"a:update", "a:late"}));
}

// Only late updates: the other two walks drop it, the late one keeps calling it.
struct LateOnly : Component {
  // Counts calls itself instead of using a journal, so it does not disturb the recorded probe
  // sequence.
  int late = 0;
  void lateUpdate(float) override { ++late; }
};

TEST_F(Lifecycle, ComponentsWithoutAPhaseCallLeaveThatWalkOthersStay) {
  w.step(1, 0.02);
  // Baselines are read after one frame, so the later differences come from the components added
  // below.
  const size_t update = w->updateWalkSize(), lateWalk = w->lateUpdateWalkSize(), fixed = w->fixedUpdateWalkSize();
  Node* n = w->createNode("A");
  for (int i = 0; i < 50; ++i) n->addComponent(std::make_shared<Component>());
  auto* late = static_cast<LateOnly*>(n->addComponent(std::make_shared<LateOnly>()));
  probe(n, "a");
  const size_t before = w->liveComponentCount();
  // A new component enters the update walk whether or not it overrides update: 50 plain ones, one
  // LateOnly and one probe make 52.
  EXPECT_EQ(w->updateWalkSize(), update + 52);
  w.step(1, 0.02);
  // After one frame only the probe is left in the update walk; the late walk keeps the probe and
  // LateOnly, the fixed walk just the probe.
  EXPECT_EQ(w->updateWalkSize(), update + 1);
  EXPECT_EQ(w->lateUpdateWalkSize(), lateWalk + 2);
  EXPECT_EQ(w->fixedUpdateWalkSize(), fixed + 1);
  j.clear();
  w.step(3, 0.02);
  // One call from the frame that sorted the walks plus three from step(3).
  EXPECT_EQ(late->late, 4);
  EXPECT_EQ(j.calls, (std::vector<std::string>{"a:update", "a:late", "a:fixed", "a:update", "a:late", "a:fixed",
                                               "a:update", "a:late", "a:fixed"}));
  EXPECT_EQ(w->liveComponentCount(), before);  // still there, only not called
}

TEST_F(Lifecycle, InactiveNodeDefersCreationUntilShown) {
  Node* n = w->createNode("A");
  n->setActive(false);
  Probe* p = probe(n, "a");
  w.step();
  EXPECT_TRUE(j.calls.empty());
  // Showing the node runs create and enable inside setActive, before any frame; start still waits
  // for the next step.
  n->setActive(true);
  EXPECT_EQ(j.calls, (std::vector<std::string>{"a:create", "a:enable"}));
  w.step();
  EXPECT_EQ(j.count("a:start"), 1u);
  n->setActive(false);
  EXPECT_EQ(j.calls.back(), "a:disable");
  EXPECT_FALSE(p->isActiveAndEnabled());
}

// Updates follow the hierarchy's activity through every way it changes: a parent hidden,
// a move under a hidden parent and back, the node itself hidden.
TEST_F(Lifecycle, UpdatesStopWheneverTheNodeIsHiddenInTheHierarchy) {
  Node* parent = w->createNode("P");
  Node* hidden = w->createNode("H");
  hidden->setActive(false);
  Node* n = w->createNode("A", parent);
  Probe* p = probe(n, "a");
  w.step();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool updates;
  };
  // The cases run in order on the same nodes, and each starts from the state the one before left.
  // Reordering them would break the expectations: "moved back" needs the parent shown again.
  const std::vector<Case> cases = {
      {"parent hidden", [&] { parent->setActive(false); }, false},
      {"parent shown", [&] { parent->setActive(true); }, true},
      {"moved under a hidden node", [&] { n->setParent(hidden, true); }, false},
      {"moved back", [&] { n->setParent(parent, true); }, true},
      {"itself hidden", [&] { n->setActive(false); }, false},
      {"itself shown", [&] { n->setActive(true); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    j.clear();
    w.step();
    EXPECT_EQ(j.count("a:update"), c.updates ? 1u : 0u);
    EXPECT_EQ(p->isActiveAndEnabled(), c.updates);
  }
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdatesAndStartsWhenEnabled) {
  Node* n = w->createNode("A");
  Probe* p = probe(n, "a");
  // Disabled before its first frame, so start has not run yet and must still come after enabling.
  p->setEnabled(false);
  j.clear();
  w.step();
  EXPECT_TRUE(j.calls.empty());
  p->setEnabled(true);
  w.step();
  EXPECT_EQ(j.calls, (std::vector<std::string>{"a:enable", "a:start", "a:update", "a:late", "a:fixed"}));
}

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
  Node* n = w->createNode("A");
  Probe* a = probe(n, "a");
  Probe* added = nullptr;
  // The check on added makes this happen once; without it each later update of a would add another
  // b.
  a->onUpdate = [&](Probe&) {
    if (!added) added = probe(n, "b");
  };
  w.step();
  // b is created and enabled at once but neither updated nor started in the same frame.
  EXPECT_EQ(j.count("b:create"), 1u);
  EXPECT_EQ(j.count("b:update"), 0u);
  EXPECT_EQ(j.count("b:late"), 0u);
  j.clear();
  w.step();
  EXPECT_EQ(j.count("b:start"), 1u);
  EXPECT_EQ(j.count("b:update"), 1u);
  EXPECT_EQ(j.count("a:update"), 1u);
}

TEST_F(Lifecycle, DisabledDuringFrameIsSkippedRestIsNot) {
  Node* n = w->createNode("A");
  Probe* a = probe(n, "a");
  Probe* b = probe(n, "b");
  Probe* c = probe(n, "c");
  w.step();
  j.clear();
  // Runs in a's update, before the walk reaches b, so b loses its update in this very frame while
  // c keeps its own.
  a->onUpdate = [&](Probe&) { b->setEnabled(false); };
  w.step();
  EXPECT_EQ(j.count("a:update"), 1u);
  EXPECT_EQ(j.count("b:update"), 0u);
  EXPECT_EQ(j.count("b:disable"), 1u);
  EXPECT_EQ(j.count("c:update"), 1u);
  (void)c;
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrameAndSafeInOwnCallback) {
  Node* n = w->createNode("A");
  Probe* a = probe(n, "a");
  Ref<Node> ref = n->ref();
  Ref<Probe> pref = a->refAs<Probe>();
  w.step();
  j.clear();
  a->onUpdate = [&](Probe& self) {
    self.world()->destroy(self.node());
    self.value = 42;  // still valid until the end of the frame
  };
  w.step();
  // Late and fixed updates still reach the component after destroy was called in its update;
  // disable and destroy close the frame.
  EXPECT_EQ(j.calls, (std::vector<std::string>{"a:update", "a:late", "a:fixed", "a:disable", "a:destroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(pref.get(), nullptr);
  EXPECT_EQ(w->liveComponentCount(), 0u);
}

TEST_F(Lifecycle, ChildrenAddedAndRemovedDuringUpdateNeitherSkipNorRepeat) {
  Node* root = w->createNode("Root");
  std::vector<Probe*> ps;
  for (int i = 0; i < 5; ++i) ps.push_back(probe(w->createNode("C" + std::to_string(i), root), "p" + std::to_string(i)));
  w.step();
  j.clear();
  bool once = false;
  ps[1]->onUpdate = [&](Probe& self) {
    // exchange returns the old value, so the changes below happen on the first call and later
    // calls return here.
    if (std::exchange(once, true)) return;
    // Reorder the tree, remove an earlier and a later sibling, and add a new one.
    root->child(4)->setParent(root->child(0), true);
    // C4 now sits under C0 and goes with it. Destruction is deferred, so the indexes have not
    // shifted and child(2) is still C2.
    self.world()->destroy(root->child(0));
    self.world()->destroy(root->child(2));
    probe(self.world()->createNode("New", root), "new");
  };
  w.step();
  // All five probes update once in this frame, including those just marked for destruction or
  // moved; the new one waits.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(j.count("p" + std::to_string(i) + ":update"), 1u) << i;
  EXPECT_EQ(j.count("new:update"), 0u);
  j.clear();
  w.step();
  EXPECT_EQ(j.count("p0:update"), 0u);
  EXPECT_EQ(j.count("p4:update"), 0u);  // went with its new parent
  EXPECT_EQ(j.count("p1:update"), 1u);
  EXPECT_EQ(j.count("p3:update"), 1u);
  EXPECT_EQ(j.count("new:update"), 1u);
}

TEST_F(Lifecycle, DestroyingAComponentOnly) {
  Node* n = w->createNode("A");
  Probe* a = probe(n, "a");
  probe(n, "b");
  w.step();
  j.clear();
  // Destroys one component; its node and the other probe stay.
  w->destroy(a);
  w.step();
  EXPECT_EQ(j.count("a:destroy"), 1u);
  EXPECT_EQ(n->components().size(), 1u);
  j.clear();
  w.step();
  EXPECT_EQ(j.count("b:update"), 1u);
}

TEST_F(Lifecycle, SubscriptionsEndWithTheComponent) {
  Node* n = w->createNode("A");
  Probe* a = probe(n, "a");
  Node* m = w->createNode("B");
  Probe* b = probe(m, "b");
  int calls = 0;
  // The subscription belongs to b, the listener, and not to a, whose event it hears. When b's node
  // goes, the listener leaves the event's list as well.
  b->listen(a->fired, [&] { ++calls; });
  a->fired.invoke();
  EXPECT_EQ(calls, 1);
  w->destroy(m);
  w.step();
  a->fired.invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(a->fired.runtimeListenerCount(), 0u);
}

TEST_F(Lifecycle, RefToDestroyedNodeReadsNull) {
  Node* n = w->createNode("A");
  Ref<Node> r = n->ref();
  EXPECT_EQ(r.get(), n);
  w->destroy(n);
  EXPECT_TRUE(r);  // still there until the end of the frame
  w.step();
  EXPECT_FALSE(r);
  EXPECT_EQ(r.get(), nullptr);
  EXPECT_EQ(w->find("A"), nullptr);
}

}  // namespace
}  // namespace fp::test
