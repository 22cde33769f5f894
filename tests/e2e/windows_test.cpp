// The windows of the lesson and objects scenes, end to end: a script presses a desktop
// command key or the headset's help button; the dump and the screenshot show the window,
// and the help lists the controls of the mode in use.
#include <gtest/gtest.h>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

bool shown(const nlohmann::json& dump, const std::string& path) {
  const auto* n = findNode(dump, path);
  return n && (*n)["active"].get<bool>();
}

// The help's entries as the dump shows them: controls and what they do.
bool helpLists(const nlohmann::json& dump, const std::string& controls, const std::string& action) {
  const auto* n = findNode(dump, "Windows/Help Window");
  if (!n) return false;
  for (const auto& e : (*n)["state"]["HelpText"]["entries"])
    if (e["controls"] == controls && e["action"] == action) return true;
  return false;
}

bool bluish(const Color& c) { return c.b > c.r + 0.25f && c.b > 0.55f; }
bool panel(const Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.88f; }

struct WindowRun {
  ProgramRun r;
  std::optional<nlohmann::json> dump;
  std::optional<Image> picture;
  void go(const std::vector<std::string>& mode, const std::string& scene, const std::string& presses) {
    const auto script = r.write("s.txt", presses + "at 0.5 dump " + r.file("d.json").string() + "\nat 0.5 screenshot " +
                                             r.file("shot.png").string() + "\nat 0.6 quit\n");
    std::vector<std::string> args = {"--headless", "--fixed-dt", "0.02", "--frames", "100", "--scene", scene,
                                     "--input-script", script.string()};
    args.insert(args.end(), mode.begin(), mode.end());
    const auto res = r.run(args);
    ASSERT_EQ(res.exitCode, 0) << res.output;
    dump = r.readJson("d.json");
    picture = loadImageFile(r.file("shot.png"));
    ASSERT_TRUE(dump && picture);
    ASSERT_EQ(picture->width, 1280);
  }
};

class DesktopWindows : public ::testing::TestWithParam<const char*> {};

TEST_P(DesktopWindows, F4OpensThePerspectiveOptionsOverTheScene) {
  WindowRun run;
  run.go({"--device", "desktop", "--lang", "en"}, GetParam(), "at 0.1 key down F4\nat 0.15 key up F4\n");
  EXPECT_TRUE(shown(*run.dump, "Windows/Perspective Options Window/Content"));
  const auto* title = findNode(*run.dump, "Windows/Perspective Options Window/Content/Panel/TitleBar/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ((*title)["state"]["Text"]["text"], "Perspective options");
  // A blue title bar over a light panel in the middle of the screen.
  EXPECT_TRUE(bluish(run.picture->pixel(640, 172)));
  EXPECT_TRUE(panel(run.picture->pixel(640, 440)));
}

TEST_P(DesktopWindows, TabOpensTheHelpWithTheKeysAndTheMouse) {
  WindowRun run;
  run.go({"--device", "desktop", "--lang", "en"}, GetParam(), "at 0.1 key down Tab\nat 0.15 key up Tab\n");
  EXPECT_TRUE(shown(*run.dump, "Windows/Help Window/Help Content"));
  EXPECT_TRUE(helpLists(*run.dump, "Tab", "Help (this window)"));
  EXPECT_TRUE(helpLists(*run.dump, "Alt+Q", "Quit"));
  EXPECT_TRUE(helpLists(*run.dump, "Ctrl+Z", "Undo"));
  EXPECT_TRUE(helpLists(*run.dump, "Esc", "Clear the selection, else main menu"));
  EXPECT_TRUE(helpLists(*run.dump, "right mouse button + drag", "Turn the view"));
  EXPECT_FALSE(helpLists(*run.dump, "left menu button", "Help (this window)"));
  EXPECT_TRUE(panel(run.picture->pixel(640, 500)));
}

// The mouse reaches the windows too: the window menu opens one, a click on its close
// button closes it again.
TEST_P(DesktopWindows, TheMouseOpensAWindowFromTheMenuAndClosesIt) {
  WindowRun run;
  run.go({"--device", "desktop", "--lang", "en"}, GetParam(),
         "at 0.1 click Desktop Rig/Window Bar/MenuButton\n"
         "at 0.2 click Desktop Rig/Window Bar/Menu/List/FileManager\n"
         "at 0.3 dump " + run.r.file("open.json").string() +
             "\nat 0.4 click Windows/Save Window/Content/Panel/TitleBar/CloseButton\n");
  auto open = run.r.readJson("open.json");
  ASSERT_TRUE(open);
  EXPECT_TRUE(shown(*open, "Windows/Save Window/Content"));
  EXPECT_FALSE(shown(*run.dump, "Windows/Save Window/Content"));
}

INSTANTIATE_TEST_SUITE_P(Scenes, DesktopWindows, ::testing::Values("lesson_intro", "objects_demo"));

class HeadsetWindows : public ::testing::TestWithParam<const char*> {};

// The simulated headset: the left hand's help button opens the help as a panel in front
// of the viewer, listing the controller buttons.
TEST_P(HeadsetWindows, TheHelpButtonShowsTheControllerButtons) {
  WindowRun run;
  run.go({"--device", "xr"}, GetParam(), "at 0.1 xr left press menu\nat 0.2 xr left release menu\n");
  EXPECT_EQ((*run.dump)["deviceMode"], "xr");
  EXPECT_TRUE(shown(*run.dump, "Windows/Help Window/Help Content"));
  EXPECT_TRUE(helpLists(*run.dump, "linke Menütaste", "Hilfe (dieses Fenster)"));
  EXPECT_TRUE(helpLists(*run.dump, "rechter Trigger", "Fenster und Knöpfe"));
  EXPECT_FALSE(helpLists(*run.dump, "Tab", "Hilfe (dieses Fenster)"));
  EXPECT_TRUE(panel(run.picture->pixel(640, 300)));
}

// The panel in the world answers to a pointer: its close button closes it.
TEST_P(HeadsetWindows, ThePanelsCloseButtonClosesIt) {
  WindowRun run;
  run.go({"--device", "xr"}, GetParam(),
         "at 0.1 xr left press menu\nat 0.2 xr left release menu\nat 0.3 dump " + run.r.file("open.json").string() +
             "\nat 0.4 click Windows/Help Window/Help Content/Panel/TitleBar/CloseButton\n");
  auto open = run.r.readJson("open.json");
  ASSERT_TRUE(open);
  EXPECT_TRUE(shown(*open, "Windows/Help Window/Help Content"));
  EXPECT_FALSE(shown(*run.dump, "Windows/Help Window/Help Content"));
}

INSTANTIATE_TEST_SUITE_P(Scenes, HeadsetWindows, ::testing::Values("lesson_intro", "objects_demo"));

}  // namespace
}  // namespace fp::e2e
