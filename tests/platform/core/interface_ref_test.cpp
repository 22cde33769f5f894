/*
 * Loads small JSON scenes into a test world and checks how a component setting that refers to an
 * interface finds its target. The fixture registers three component types, and its loader builds
 * two target nodes plus a holder whose reference text varies by test. The tests then follow that
 * reference: to the matching component, to a refusal with a reason, or to empty once the target
 * has been destroyed.
 */
#include <gtest/gtest.h>

#include "platform/core/interface_ref.h"
#include "platform/core/registry.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

class Greeter {
 public:
  virtual std::string greet() = 0;

 protected:
  // Protected and not virtual, so nobody can delete an object through a Greeter pointer; lifetime
  // stays with the Component side.
  ~Greeter() = default;
};

class Plain : public Component {};

class Friendly : public Component, public Greeter {
 public:
  std::string greet() override { return "hello"; }
};

class Holder : public Component {
 public:
  InterfaceRef<Greeter> who;
};

class InterfaceRefs : public ::testing::Test {
 protected:
  void SetUp() override {
    w->registry().add<Plain>("Plain");
    w->registry().add<Friendly>("Friendly");
    w->registry().add<Holder>("Holder").setting("who", &Holder::who);
  }
  // Node a carries Plain before Friendly, node p only Plain. Returns null when the load fails and
  // leaves the cause in error, so tests read error after a null result.
  Holder* load(const char* who) {
    const auto scene = nlohmann::json{
        {"nodes",
         {{{"id", "a"}, {"name", "A"}, {"components", {{{"type", "Plain"}}, {{"type", "Friendly"}}}}},
          {{"id", "p"}, {"name", "P"}, {"components", {{{"type", "Plain"}}}}},
          {{"name", "H"}, {"components", {{{"type", "Holder"}, {"who", who}}}}}}}};
    error = w->loadSceneJson(scene, "refs");
    return error ? nullptr : w->find("H")->getComponent<Holder>();
  }
  TestWorld w;
  std::optional<LoadError> error;
};

TEST_F(InterfaceRefs, ANodeReferenceTakesTheFirstComponentThatImplementsTheInterface) {
  Holder* h = load("#a");
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(h->who);
  EXPECT_EQ(h->who->greet(), "hello");
  EXPECT_EQ(h->who.component(), w->find("A")->getComponent<Friendly>());
}

struct RefusedCase {
  const char* name;
  const char* ref;
  const char* reason;
};

class RefusedInterfaceRef : public InterfaceRefs, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedInterfaceRef, IsRejectedWithItsReason) {
  EXPECT_EQ(load(GetParam().ref), nullptr);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->reason.find(GetParam().reason), std::string::npos) << error->reason;
}

// "#a/Plain" names one component, so the Friendly beside it is not taken instead; "#p" leaves the
// choice open but finds no match.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedInterfaceRef,
                         ::testing::Values(RefusedCase{"ComponentWithoutIt", "#a/Plain", "not a component of the expected type"},
                                           RefusedCase{"NodeWithoutIt", "#p", "has no component of the expected type"},
                                           RefusedCase{"Dangling", "#ghost", "dangling reference"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(InterfaceRefs, ReadsAsEmptyOnceTheComponentIsGone) {
  Holder* h = load("#a/Friendly");
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(h->who);
  w->destroy(w->find("A"));
  // Destruction waits for the end of the frame, so the reference is checked after a step.
  w.step();
  EXPECT_FALSE(h->who);
  EXPECT_EQ(h->who.get(), nullptr);
}

}  // namespace
}  // namespace fp::test
