// The scene menu: one button per listed scene, stepped and labelled in list order, and a
// click loading the entry's scene (by its name, not its label).
#include "frame/scenes_manager.h"

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "frame/register_frame_types.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/render_types.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// Builds a menu scene whose entries point to real scene files in a temporary folder, so that a
// click can load one. The menu pointer belongs to the menu scene and must not be used once another
// scene has replaced it.
struct MenuWorld {
  TestWorld tw;
  TempFolder folder;
  ScenesManager* menu = nullptr;

  explicit MenuWorld(nlohmann::json list) {
    registerRenderTypes(tw->registry());
    registerUiTypes(tw->registry());
    registerFrameTypes(tw->registry());
    // Entries are changed in place in the constructor's own copy of the list. "first" becomes the
    // path of first.scene.json in the folder, and that file holds a single node named "In first",
    // which tells the tests which scene was loaded.
    for (auto& e : list) {
      const auto path = folder / (e["SceneName"].get<std::string>() + ".scene.json");
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before anything can load it.
      std::ofstream(path) << nlohmann::json{{"nodes", {{{"name", "In " + e["SceneName"].get<std::string>()}}}}}.dump();
      // The path replaces the short name last, because the file name and the node name above are
      // both built from the short one.
      e["SceneName"] = path.string();
    }
    const nlohmann::json scene = {
        {"name", "menu"},
        {"nodes",
         {{{"name", "Canvas"},
           {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
           {"children",
            {{{"name", "Menu"},
              {"components",
               {{{"type", "RectTransform"}},
                {{"type", "ScenesManager"},
                 {"SceneList", list},
                 {"ButtonPrefab", "template:ChapterButton"},
                 {"offset", {0, -60}},
                 {"ScaleFactor", 1.5},
                 {"size", {300, 50}}}}}}}}}}}};
    auto err = tw->loadSceneJson(scene, "menu");
    EXPECT_FALSE(err) << err->message();
    tw.step(1);
    menu = tw->find("Canvas/Menu")->getComponent<ScenesManager>();
  }
};

TEST(ScenesManager, OneButtonPerSceneSteppedSizedAndLabelledInListOrder) {
  MenuWorld w({{{"SceneName", "first"}, {"DisplayedName", "Lesson one"}},
               {{"SceneName", "second"}, {"DisplayedName", "Lesson two"}},
               {{"SceneName", "third"}, {"DisplayedName", "Lesson three"}}});
  ASSERT_EQ(w.menu->buttons().size(), 3u);
  const char* labels[] = {"Lesson one", "Lesson two", "Lesson three"};
  for (int k = 0; k < 3; ++k) {
    Node* b = w.menu->buttons()[static_cast<size_t>(k)].get();
    ASSERT_NE(b, nullptr);
    // With an offset of -60 the buttons sit at 0, -60 and -120, so the first one is not shifted.
    EXPECT_FLOAT_EQ(b->localPosition().y, -60.0f * static_cast<float>(k));
    EXPECT_FLOAT_EQ(b->localScale().x, 1.5f);
    EXPECT_EQ(b->getComponentInChildren<UiText>(true)->text, labels[k]);
    // The size stays 300 by 50 although the scale is 1.5: the factor goes into the node's scale
    // and is not multiplied into the rectangle.
    const Vec2 size = b->getComponent<RectTransform>()->size();
    EXPECT_FLOAT_EQ(size.x, 300);
    EXPECT_FLOAT_EQ(size.y, 50);
  }
}

TEST(ScenesManager, AClickLoadsTheEntrysSceneByItsName) {
  // The labels are crossed on purpose. Button 1 reads "first" but its entry names the scene
  // "second", so a lookup by label would load the wrong scene and fail the checks.
  MenuWorld w({{{"SceneName", "first"}, {"DisplayedName", "second"}},
               {{"SceneName", "second"}, {"DisplayedName", "first"}}});
  w.menu->buttons()[1]->getComponent<Button>()->onClick.invoke();
  w.tw.step(1);
  ASSERT_NE(w.tw->activeScene(), nullptr);
  // The written file has no name of its own, so "second" comes from the file name
  // second.scene.json.
  EXPECT_EQ(w.tw->activeScene()->name(), "second");
  EXPECT_NE(w.tw->find("In second"), nullptr);
  EXPECT_EQ(w.tw->find("Canvas"), nullptr) << "the menu scene is replaced whole";
}

TEST(ScenesManager, AnIndexOutsideTheListIsRefused) {
  // The array is spelled out because nested braces around a single entry can be taken for the
  // object itself instead of a list of one.
  MenuWorld w(nlohmann::json::array({{{"SceneName", "first"}, {"DisplayedName", "One"}}}));
  // With one entry only index 0 is valid, so 1 is the first number past the end and -1 the first
  // below. Each refusal logs once and leaves the menu scene active.
  w.menu->LoadScene(1);
  w.menu->LoadScene(-1);
  w.tw.step(1);
  EXPECT_EQ(w.tw->activeScene()->name(), "menu");
  EXPECT_EQ(w.tw.log().count("ScenesManager: no scene entry"), 2u);
}

}  // namespace
}  // namespace fp::test
