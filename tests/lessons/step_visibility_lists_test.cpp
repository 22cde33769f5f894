// A step's lists of per-child visibility are read from the scene and kept for the
// scene's use.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "lessons/single_dialog.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "tests/lessons/lesson_harness.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

TEST(StepVisibilityLists, AreReadWithTheirNodes) {
  TestWorld tw;
  registerLessonTestTypes(tw->registry());
  auto err = tw->loadSceneJson(
      {{"nodes",
        {{{"id", "p"}, {"name", "Pictures"}, {"children", {{{"id", "a"}, {"name", "A"}}, {{"id", "b"}, {"name", "B"}}}}},
         {{"name", "Step"},
          {"components",
           {{{"type", "SingleDialog"},
             {"dialogue",
              {{"sentences", {"Hallo"}}, {"VisibleGameObjects", {{{"ParentOfList", "#p"}, {"VisibleGameObjects", {"#a"}}}}}}}}}}}}}},
      "lists");
  ASSERT_FALSE(err) << err->message();
  auto* step = tw->find("Step")->getComponent<SingleDialog>();
  // Both the component and its dialogue have to exist before the lines below read through them; a
  // failed ASSERT ends the test first.
  ASSERT_TRUE(step && step->dialogue);
  ASSERT_EQ(step->dialogue->VisibleGameObjects.size(), 1u);
  // Only A is in the list and B is merely a child of the same parent, so the call must switch the
  // two apart: listed children are shown, the others hidden.
  step->dialogue->VisibleGameObjects[0].SetVisibility();
  EXPECT_TRUE(tw->find("Pictures/A")->activeSelf());
  EXPECT_FALSE(tw->find("Pictures/B")->activeSelf());
}

}  // namespace
}  // namespace fp::test
