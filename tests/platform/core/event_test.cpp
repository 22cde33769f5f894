/*
 * Checks how events reach their listeners, both those added in code and those bound in scene data,
 * and how the type registry calls an operation by name. The event tests fire an event and read
 * what the probes or a local list received. Scene bindings are followed through removal of the
 * runtime listeners and through destruction of their target.
 */
#include <gtest/gtest.h>

#include "tests/platform/core/probe.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

class Events : public ::testing::Test {
 protected:
  // Scenes name the component type "Probe", so it must be registered before one is loaded.
  void SetUp() override { registerProbe(w->registry()); }
  TestWorld w;
};

TEST_F(Events, RuntimeListenersAddRemoveAndDuringInvoke) {
  Event<int> ev;
  std::vector<int> seen;
  // Captured by reference because the id exists only after the first listener, which uses it, has
  // been added.
  uint64_t second = 0;
  ev.addListener([&](int v) {
    seen.push_back(v);
    ev.removeListener(second);               // removed while firing: not called again
    ev.addListener([&](int x) { seen.push_back(100 + x); });  // added while firing: from next time
  });
  second = ev.addListener([&](int v) { seen.push_back(-v); });
  ev.invoke(1);
  EXPECT_EQ(seen, (std::vector<int>{1}));
  seen.clear();
  // The first listener gives 2, the one added during the last call gives 102. This call adds
  // another, which again stays silent until the next.
  ev.invoke(2);
  EXPECT_EQ(seen, (std::vector<int>{2, 102}));
  {
    // The subscription removes its listener when it goes out of scope, so the 7 is gone after this
    // block.
    Subscription s = ev.subscribe([&](int) { seen.push_back(7); });
    seen.clear();
    ev.invoke(3);
    EXPECT_EQ(seen.back(), 7);
  }
  seen.clear();
  ev.invoke(3);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 7), 0);
}

TEST_F(Events, SceneBoundCallsWithFixedAndPassedArgumentsSurviveRemoveAll) {
  const auto scene = nlohmann::json::parse(R"({"nodes": [
    {"id": "a", "name": "A", "components": [{"type": "Probe",
       "fired": [{"target": "#b/Probe", "op": "Take", "arg": 5}, {"target": "#b/Probe", "op": "Poke"},
                 {"target": "#c", "op": "SetActive", "arg": false}],
       "firedInt": [{"target": "#b/Probe", "op": "Take"}, {"target": "#b/Probe", "op": "SetSpeed"}]}]},
    {"id": "b", "name": "B", "components": [{"type": "Probe"}]},
    {"id": "c", "name": "C"}
  ]})");
  // A load that succeeds gives back a value that tests false.
  ASSERT_FALSE(w->loadSceneJson(scene, "t"));
  auto* a = w->find("A")->getComponent<Probe>();
  auto* b = w->find("B")->getComponent<Probe>();
  int runtime = 0;
  a->fired.addListener([&] { ++runtime; });
  a->fired.invoke();
  // 5 is the fixed argument of Take, -1 the mark Poke leaves; the order is that of the bindings in
  // the scene.
  EXPECT_EQ(b->got, (std::vector<int>{5, -1}));
  EXPECT_FALSE(w->find("C")->activeSelf());
  EXPECT_EQ(runtime, 1);

  a->fired.removeAllListeners();
  a->fired.invoke();
  EXPECT_EQ(b->got, (std::vector<int>{5, -1, 5, -1}));
  EXPECT_EQ(runtime, 1);

  a->firedInt.invoke(9);  // passed through, and converted int -> float for SetSpeed
  EXPECT_EQ(b->got.back(), 9);
  EXPECT_FLOAT_EQ(b->speed, 9.0f);
}

TEST_F(Events, CallToDestroyedTargetDoesNothing) {
  const auto scene = nlohmann::json::parse(R"({"nodes": [
    {"id": "a", "name": "A", "components": [{"type": "Probe", "fired": [{"target": "#b/Probe", "op": "Poke"}]}]},
    {"id": "b", "name": "B", "components": [{"type": "Probe"}]}]})");
  ASSERT_FALSE(w->loadSceneJson(scene, "t"));
  auto* a = w->find("A")->getComponent<Probe>();
  a->fired.invoke();
  ASSERT_EQ(w->find("B")->getComponent<Probe>()->got, (std::vector<int>{-1})) << "the binding works while B lives";
  w->destroy(w->find("B"));
  // The removal is checked only after a frame has passed.
  w.step();
  ASSERT_EQ(w->find("B"), nullptr);
  // Made after B is gone, so a binding that held only a place in storage could now reach this
  // probe by mistake.
  auto* newcomer = w->createNode("B2")->addComponent<Probe>();  // may take the freed place
  const size_t logged = w.log().lines().size();
  a->fired.invoke();
  EXPECT_EQ(w.log().lines().size(), logged) << "a call to a target that is gone is dropped quietly";
  EXPECT_TRUE(newcomer->got.empty()) << "the call does not reach whatever came after the target";
  EXPECT_EQ(a->fired.persistentListeners().size(), 1u) << "the scene's binding itself stays";
}

}  // namespace
}  // namespace fp::test

namespace fp::test {
namespace {

// Its operation takes a const reference, while the argument arrives as a std::any holding a plain
// string; the call has to bridge the two.
struct Holder : Component {
  std::string last;
  void TakeText(const std::string& s) { last = s; }
};

TEST(Registry, OperationsTakeConstReferences) {
  TestWorld w;
  w->registry().add<Holder>("Holder").op("TakeText", &Holder::TakeText);
  Node* n = w->createNode("H");
  auto* h = n->addComponent<Holder>();
  // Done before typeInfo() is used below, since the operation is looked up through the component
  // itself.
  w->registry().find("Holder")->stamp(*h);
  // The explicit std::string matters: a bare literal would be stored as const char*, a different
  // type inside std::any.
  std::any arg = std::string("hallo");
  ASSERT_TRUE(h->typeInfo()->findOp("TakeText")->call(*h, std::span<const std::any>(&arg, 1)));
  EXPECT_EQ(h->last, "hallo");
}

}  // namespace
}  // namespace fp::test
