// Every widget loads from a scene file with its settings, and scene-bound calls reach
// its operations by name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/render_types.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/input_field.h"
#include "platform/ui/register_ui_types.h"
#include "tests/support/test_world.h"
#include "ui/button_click.h"
#include "ui/button_extension.h"
#include "ui/canvas_manager.h"
#include "ui/generic_window.h"
#include "ui/on_enable_event.h"
#include "ui/picture_scrollbar.h"
#include "ui/pop_up_object.h"
#include "ui/register_course_ui_types.h"
#include "ui/show_menu.h"
#include "ui/ui_slider_with_text.h"
#include "ui/window_draggable.h"

namespace fp::test {
namespace {

using nlohmann::json;

// Loads one scene holding the course's widgets and then follows its wiring. The types are
// registered first, the JSON is loaded, one step runs, and the widgets are then looked up by node
// name and used. The checks on the window build on each other: the menu's event opens it, and the
// later button press toggles it shut, so their order matters. The remaining checks read settings
// and references back from the components.
TEST(WidgetScene, EveryWidgetLoadsWithItsSettingsAndBindings) {
  TestWorld tw;
  Registry& r = tw->registry();
  // The scene mixes render, UI and course types, so all three sets are registered before it is
  // loaded.
  registerRenderTypes(r);
  registerUiTypes(r);
  registerCourseUiTypes(r);
  // In these nodes "#id" refers to a node and "#id/Type" to a component on it. An object with
  // "target" and "op" binds an event to an operation by name, with an optional "arg". Plain number
  // lists fill vectors and colours.
  const json nodes = {
      {{"id", "cam"}, {"name", "Cam"}, {"components", {{{"type", "Camera"}}}}},
      {{"id", "win"}, {"name", "Help"}, {"components", {{{"type", "GenericWindow"}}}},
       {"children", {{{"id", "body"}, {"name", "Body"}, {"active", false}}}}},
      {{"id", "bar"}, {"name", "Bar"},
       {"components",
        {{{"type", "CanvasGroup"}},
         {{"type", "showMenu"}, {"upperBlendInLine", 30}, {"lowerBlendOutLine", 400}, {"menuObjects", {"#body"}},
          {"myCamera", "#cam/Camera"}, {"UIElement", "#bar/CanvasGroup"},
          {"OnUIvisible", {{{"target", "#win/GenericWindow"}, {"op", "OpenWindow"}}}}}}}},
      {{"id", "drag"}, {"name", "Frame"}, {"components", {{{"type", "WindowDraggable"}, {"windowParent", "#win"}}}}},
      {{"id", "btn"}, {"name", "Gravity"},
       {"components",
        {{{"type", "Button"}},
         {{"type", "ButtonExtension"}, {"spriteActive", "texture:bilder/on.png"}, {"spritePassive", "texture:bilder/off.png"},
          {"isActivated", true}},
         {{"type", "ButtonRadial"}, {"buttonExtension", "#btn/ButtonExtension"}, {"button", "#btn/Button"}},
         {{"type", "ButtonClick"}, {"onClick", {{{"target", "#win/GenericWindow"}, {"op", "ToggleWindow"}}}}}}}},
      {{"id", "sl"}, {"name", "Slider"}, {"components", {{{"type", "Slider"}, {"maxValue", 100}}}}},
      {{"id", "f"}, {"name", "Field"}, {"components", {{{"type", "InputField"}}}}},
      {{"id", "sw"}, {"name", "Opacity"},
       {"components",
        {{{"type", "UISliderWithText"}, {"slider", "#sl/Slider"}, {"inputField", "#f/InputField"}, {"unit", " %"},
          {"resultScaleFactor", 10}}}}},
      {{"id", "content"}, {"name", "Content"}, {"components", {{{"type", "RectTransform"}}}}},
      {{"id", "car"}, {"name", "Carousel"},
       {"components", {{{"type", "PictureScrollbar"}, {"Offset", {80, 0}}, {"index", 0}, {"contentTransform", "#content/RectTransform"}}}}},
      {{"id", "pop"}, {"name", "Pop"},
       {"components", {{{"type", "PopUpObject"}, {"DestroyTime", 0.5}, {"moveInEffect", true}, {"StartOffsetPosition", {0, 1, 0}}}}}},
      {{"id", "rel"}, {"name", "Relay"},
       {"components", {{{"type", "OnEnableEvent"}, {"delayTime", 0.25},
                        {"StartEvent", {{{"target", "#win/GenericWindow"}, {"op", "SetWindowActive"}, {"arg", false}}}}}}}},
      {{"id", "cv"}, {"name", "Canvas"},
       {"components", {{{"type", "MeshRenderer"}},
                       {{"type", "CanvasManager"}, {"MyRenderer", "#cv/MeshRenderer"}, {"RenderTextureMode", false},
                        {"fillColor", {1, 0, 0, 1}}, {"UICanvas", "#body"}}}}},
  };
  auto err = tw->loadSceneJson({{"nodes", nodes}}, "widgets");
  // Stops here on a load error, since the lookups below would otherwise go through null nodes.
  ASSERT_FALSE(err) << err->message();
  tw.step();

  auto* window = tw->find("Help")->getComponent<GenericWindow>();
  auto* menu = tw->find("Bar")->getComponent<showMenu>();
  ASSERT_TRUE(window && menu);
  EXPECT_FLOAT_EQ(menu->upperBlendInLine, 30);
  EXPECT_EQ(menu->menuObjects.size(), 1u);
  EXPECT_TRUE(menu->myCamera);
  // The menu is called directly instead of being scrolled into view. The window can only open
  // through the scene's OnUIvisible binding, so this checks the event's target and its operation
  // name together.
  menu->CheckForMenu(0, 100000);
  EXPECT_TRUE(window->IsOpen()) << "OnUIvisible reached OpenWindow";

  auto* ext = tw->find("Gravity")->getComponent<ButtonExtension>();
  ASSERT_TRUE(ext);
  EXPECT_TRUE(ext->isActivated);
  // One press has two effects: the extension goes from its loaded `true` to `false`, and the click
  // relay toggles the window. The window was left open above, so the toggle closes it; had it been
  // closed, the same press would open it.
  tw->find("Gravity")->getComponent<Button>()->Press();
  EXPECT_FALSE(ext->isActivated);
  EXPECT_FALSE(window->IsOpen()) << "the click relay reached ToggleWindow";

  auto* sw = tw->find("Opacity")->getComponent<UISliderWithText>();
  ASSERT_TRUE(sw);
  sw->SetValueWithoutNotify(2.5f);
  // The result is scaled by 10, so 2.5 / 10 = 0.25 of the slider's range, which is 25 of 100. The
  // unit is appended as written, including its leading space.
  EXPECT_EQ(sw->inputField->text, "25.0 %");

  auto* car = tw->find("Carousel")->getComponent<PictureScrollbar>();
  ASSERT_TRUE(car && car->contentTransform);
  // A list of two numbers in the scene becomes a Vec2, just as the four numbers of fillColor
  // become a Color below.
  EXPECT_EQ(car->Offset, Vec2(80, 0));
  auto* pop = tw->find("Pop")->getComponent<PopUpObject>();
  ASSERT_TRUE(pop);
  EXPECT_FLOAT_EQ(pop->DestroyTime, 0.5f);
  // A missing component is accepted because WindowDraggable removes itself in headset mode and
  // this test does not set the mode. If it is present, its reference must lead to the Help node.
  EXPECT_TRUE(tw->find("Frame")->getComponent<WindowDraggable>() == nullptr ||
              tw->find("Frame")->getComponent<WindowDraggable>()->windowParent.get() == tw->find("Help"));
  auto* cm = tw->find("Canvas")->getComponent<CanvasManager>();
  // UICanvas names a node that the scene declares inactive; the reference must resolve all the
  // same.
  ASSERT_TRUE(cm && cm->UICanvas);
  EXPECT_EQ(cm->fillColor, Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace fp::test
