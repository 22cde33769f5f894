// The window base: opening, closing and toggling switch the first child only.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "tests/support/test_world.h"
#include "ui/generic_window.h"

namespace fp::test {
namespace {

// Exercises GenericWindow on a root node with two children, where the first child is the content
// that opens and closes. SetUp leaves the content inactive and the second child active, so each
// test starts with a closed window and can tell a change to the content from a change to its
// sibling. The tests drive the window by direct calls, through its registered operations and
// through its state dump. A separate node without children covers the case where there is nothing
// to switch.
struct WindowFixture : ::testing::Test {
  TestWorld tw;
  Node* root = nullptr;
  Node* content = nullptr;
  Node* second = nullptr;
  GenericWindow* window = nullptr;

  void SetUp() override {
    root = tw->createNode("Window");
    content = tw->createNode("Content", root);
    second = tw->createNode("Second", root);
    content->setActive(false);
    window = root->addComponent<GenericWindow>();
  }
};

TEST_F(WindowFixture, OpenAndCloseSwitchTheFirstChildOnly) {
  window->OpenWindow();
  EXPECT_TRUE(window->IsOpen());
  EXPECT_TRUE(content->activeSelf());
  window->CloseWindow();
  EXPECT_FALSE(window->IsOpen());
  EXPECT_TRUE(root->activeSelf()) << "the window's own node stays active";
  EXPECT_TRUE(second->activeSelf()) << "later children are not the content";
}

TEST_F(WindowFixture, ToggleClosesAnOpenWindowAndTwiceRestores) {
  content->setActive(true);
  window->ToggleWindow();
  EXPECT_FALSE(content->activeSelf());
  window->ToggleWindow();
  EXPECT_TRUE(content->activeSelf());
}

TEST_F(WindowFixture, SetWindowActiveFollowsItsArgument) {
  // Repeated values matter here: a second true must leave the window open, so the call sets the
  // state and does not toggle it.
  for (bool b : {true, true, false, false, true}) {
    window->SetWindowActive(b);
    EXPECT_EQ(window->IsOpen(), b);
  }
}

TEST_F(WindowFixture, AWindowWithoutContentWarnsAndChangesNothing) {
  Node* bare = tw->createNode("Bare");
  auto* w = bare->addComponent<GenericWindow>();
  w->ToggleWindow();
  EXPECT_FALSE(w->IsOpen());
  EXPECT_TRUE(bare->activeSelf());
  // The warning names the node, which lets a scene author find the window that lacks its child.
  EXPECT_TRUE(tw.log().contains("'Bare' has no content"));
}

TEST_F(WindowFixture, OperationsAreBindableByNameAndRegistrationIsIdempotent) {
  Registry& r = tw->registry();
  registerGenericWindow(r);
  const TypeInfo* first = r.find("GenericWindow");
  registerGenericWindow(r);
  // The second registration must keep the same TypeInfo object, since the pointer taken before it
  // is still used below.
  ASSERT_EQ(r.find("GenericWindow"), first);
  for (const char* op : {"OpenWindow", "CloseWindow", "SetWindowActive", "ToggleWindow"})
    EXPECT_NE(first->findOp(op), nullptr) << op;
  // The operation is called by name with an empty argument list. SetUp left the content closed, so
  // one toggle opens it.
  ASSERT_TRUE(first->findOp("ToggleWindow")->call(*window, {}));
  EXPECT_TRUE(window->IsOpen());
}

TEST_F(WindowFixture, TheDumpSaysWhetherItIsOpen) {
  nlohmann::json j;
  window->dumpState(j);
  EXPECT_EQ(j["open"], false);
  window->OpenWindow();
  // The same json object is passed again, so the dump has to overwrite its "open" key.
  window->dumpState(j);
  EXPECT_EQ(j["open"], true);
}

}  // namespace
}  // namespace fp::test
