#include <gtest/gtest.h>

#include <string>

#include "platform/render/png.h"
#include "platform/render/image.h"
#include "platform/ui/ui_system.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// A real picture stands beside the content folder, so a path that reached it would show
// it: the UI shows the magenta stand-in instead and names the path.
TEST(UiTextures, PathsStayInsideTheContentFolder) {
  TempFolder folder;
  const Image red(2, 2, {1, 0, 0, 1});
  ASSERT_TRUE(savePng(red, folder / "outside.png"));
  ASSERT_TRUE(savePng(red, folder / "content/bilder/inside.png"));
  ASSERT_TRUE(savePng(red, folder / "content/..\\outside.png"));
  TestWorld tw(folder / "content");
  UiSystem& ui = installUi(tw.world());

  const auto isPlaceholder = [](const TextureRef& t) { return t->name().rfind("placeholder:", 0) == 0; };
  EXPECT_FALSE(isPlaceholder(ui.texture("bilder/inside.png")));
  EXPECT_FALSE(isPlaceholder(ui.texture("bilder/inside"))) << "the extension may be left out";
  for (const std::string& bad : {std::string("../outside.png"), std::string("bilder/../../outside.png"),
                                 (folder / "outside.png").string(), std::string("..\\outside.png")}) {
    EXPECT_TRUE(isPlaceholder(ui.texture(bad))) << bad;
    EXPECT_TRUE(tw.log().contains("Bild fehlt: " + bad)) << bad;
  }
}

}  // namespace
}  // namespace fp::test
