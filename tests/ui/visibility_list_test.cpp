// The per-child visibility list: exactly the listed children are shown; scene files
// write it as a record with node references.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "tests/support/test_world.h"
#include "ui/visibility_list.h"

namespace fp::test {
namespace {

// Checks that SetVisibility goes through the children of the list's parent and makes each one
// active or inactive by whether the list names it. Two tests build the record directly, parent
// first and then the listed nodes. The scene test reads it through the registry, where "#id"
// strings become node references, and also checks that a wrong field name fails the load.
TEST(VisibilityList, ShowsExactlyTheListedChildren) {
  TestWorld tw;
  Node* parent = tw->createNode("Pictures");
  Node* a = tw->createNode("A", parent);
  Node* b = tw->createNode("B", parent);
  Node* c = tw->createNode("C", parent);
  Node* outsider = tw->createNode("Outsider");
  // B starts hidden, so finding it active later proves that the call also switches nodes on, not
  // only off.
  b->setActive(false);
  VisibilityList list{parent->ref(), {b->ref(), outsider->ref()}};
  list.SetVisibility();
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  EXPECT_FALSE(c->activeSelf());
  EXPECT_TRUE(outsider->activeSelf()) << "only children of the parent are switched";
  // An empty list with a parent still acts: it hides every child.
  list.VisibleGameObjects.clear();
  list.SetVisibility();
  EXPECT_FALSE(b->activeSelf());
}

TEST(VisibilityList, WithoutAParentNothingHappens) {
  TestWorld tw;
  Node* n = tw->createNode("N");
  // The first field is an empty parent reference; the listed node must keep its state.
  VisibilityList list{{}, {n->ref()}};
  list.SetVisibility();
  EXPECT_TRUE(n->activeSelf());
}

// A scene component holding lists, as lesson steps do.
struct ListHolder : Component {
  std::vector<VisibilityList> lists;
};

TEST(VisibilityList, ReadFromAScene) {
  TestWorld tw;
  // The type has to be registered before loading, because the scene refers to it by this name.
  tw->registry().add<ListHolder>("ListHolder").setting("lists", &ListHolder::lists);
  auto err = tw->loadSceneJson(
      {{"nodes",
        {{{"id", "p"}, {"name", "P"}, {"children", {{{"id", "a"}, {"name", "A"}}, {{"id", "b"}, {"name", "B"}}}}},
         {{"name", "Holder"},
          {"components", {{{"type", "ListHolder"}, {"lists", {{{"ParentOfList", "#p"}, {"VisibleGameObjects", {"#b"}}}}}}}}}}}},
      "lists");
  // A load gives back an error only on failure, so an empty result means success.
  ASSERT_FALSE(err) << err->message();
  auto* h = tw->find("Holder")->getComponent<ListHolder>();
  ASSERT_EQ(h->lists.size(), 1u);
  h->lists[0].SetVisibility();
  EXPECT_FALSE(tw->find("P/A")->activeSelf());
  EXPECT_TRUE(tw->find("P/B")->activeSelf());

  // The record's field is ParentOfList; the unknown key "Parent" is refused rather than skipped.
  auto bad = tw->loadSceneJson(
      {{"nodes", {{{"name", "Holder"}, {"components", {{{"type", "ListHolder"}, {"lists", {{{"Parent", "#p"}}}}}}}}}}},
      "bad");
  ASSERT_TRUE(bad);
  EXPECT_NE(bad->reason.find("unknown field 'Parent'"), std::string::npos) << bad->message();
}

}  // namespace
}  // namespace fp::test
