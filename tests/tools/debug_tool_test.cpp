// The debug action binder: a named action of a chosen hand starts one bindable event.
#include <gtest/gtest.h>

#include "tests/tools/tools_test_support.h"
#include "tools/debug_tool.h"

namespace fp::test {
namespace {

// Binds two actions through scene data and clicks each hand's trigger in turn, counting how often
// each event starts. Hand value 1 is the right hand and 0 the left, so the right click may raise
// only the first counter and the left click only the second.
TEST(DebugTool, EachHandsActionStartsItsEvent) {
  ToolsWorld w({}, nlohmann::json::array({{{"name", "Debug"},
                                           {"components",
                                            {{{"type", "DebugTool"},
                                              {"hand1", 1},
                                              {"actionName1", "Activate"},
                                              {"hand2", 0},
                                              {"actionName2", "Activate"}}}}},
                                          {{"name", "Broken"},
                                           {"components", {{{"type", "DebugTool"}, {"actionName1", "NoSuchAction"}}}}}}));
  auto* tool = w.tw->find("Debug")->getComponent<DebugTool>();
  ASSERT_NE(tool, nullptr);
  int first = 0, second = 0;
  auto s1 = tool->event1.subscribe([&] { ++first; });
  auto s2 = tool->event2.subscribe([&] { ++second; });
  w.click(XrHand::Right, XrControl::Trigger);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(w.tw.log().count("UseTool1"), 1u);
  w.click(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // The second node names an action that does not exist. It gives no hand, and the warning shows
  // that the right hand is then used; it is reported once and does not disturb the working node.
  EXPECT_EQ(w.warnings("no action \"NoSuchAction\" in XRI RightHand"), 1u);
}

}  // namespace
}  // namespace fp::test
