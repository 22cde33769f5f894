// The inventory in the running program on the desktop: its key opens the grid of folders
// in front of the view, a click on the colour pencil's folder puts the pencil on the mouse
// and closes the grid, and a left click on the box colours it red without selecting it.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/core/math.h"
#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

Vec3 vec(const nlohmann::json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

// Where a world point shows on the 1280 x 720 screen (60 degrees high), origin bottom-left.
Vec2 onScreen(const nlohmann::json& cam, const Vec3& world) {
  const Quat r = quatFromEuler(vec(cam["rotation"]));
  const Vec3 p = glm::inverse(r) * (world - vec(cam["position"]));
  const float t = std::tan(glm::radians(30.0f));
  return {(p.x / (p.z * t * (1280.0f / 720.0f)) + 1) * 640, (p.y / (p.z * t) + 1) * 360};
}

template <class F>
int countAround(const Image& img, Vec2 at, int half, F&& pred) {
  int n = 0;
  for (int dy = -half; dy <= half; dy += 2)
    for (int dx = -half; dx <= half; dx += 2) {
      const int x = static_cast<int>(at.x) + dx, y = img.height - static_cast<int>(at.y) + dy;
      if (x >= 0 && y >= 0 && x < img.width && y < img.height) n += pred(img.pixel(x, y));
    }
  return n;
}

bool folderCard(const Color& c) {
  return std::fabs(c.r - 0.86f) < 0.05f && std::fabs(c.g - 0.89f) < 0.05f && std::fabs(c.b - 0.94f) < 0.05f;
}
bool red(const Color& c) { return c.r > 0.5f && c.g < 0.25f && c.b < 0.25f; }

int logCount(const nlohmann::json& dump, const std::string& text) {
  int n = 0;
  for (const auto& l : dump["log"]) n += l["text"].get<std::string>() == text;
  return n;
}

TEST(InventoryRun, TheKeyOpensTheGridAndTheMouseUsesAToolFromIt) {
  ProgramRun r;
  auto shot = [&](const char* name) { return r.file(name).string(); };
  std::ostringstream s;
  // The box of the objects demo stands at (-1.6, 0.5, 0); its front face shows near
  // (430, 340) from the desktop camera's start.
  s << "at 0.2 screenshot " << shot("before.png") << "\nat 0.2 dump " << shot("before.json") << "\n"
    << "at 0.3 key down x\nat 0.35 key up x\n"
    << "at 0.6 screenshot " << shot("open.png") << "\nat 0.6 dump " << shot("open.json") << "\n"
    << "at 0.7 click Windows/Inventory Window/Grid/Folder ColorPencilTool\n"
    << "at 0.9 dump " << shot("held.json") << "\n"
    << "at 1.0 mouse move 430 340\nat 1.2 mouse down left\nat 1.3 mouse up left\n"
    << "at 1.5 screenshot " << shot("used.png") << "\nat 1.5 dump " << shot("used.json") << "\n"
    // Esc puts the pencil away first; the main menu stays closed.
    << "at 1.6 key down Escape\nat 1.65 key up Escape\nat 1.8 dump " << shot("away.json") << "\nat 1.9 quit\n";
  const auto res = r.run({"--headless", "--device", "desktop", "--fixed-dt", "0.02", "--scene", "objects_demo",
                          "--input-script", r.write("inventory.txt", s.str()).string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto before = r.readJson("before.json"), open = r.readJson("open.json");
  const auto held = r.readJson("held.json"), used = r.readJson("used.json"), away = r.readJson("away.json");
  ASSERT_TRUE(before && open && held && used && away);

  // Opened: the grid stands in front of the view, with its folders named by what they offer.
  const auto* inv = findNode(*open, "Windows/Inventory Window");
  ASSERT_NE(inv, nullptr);
  EXPECT_TRUE((*inv)["state"]["Inventory"]["isVisible"].get<bool>());
  EXPECT_EQ((*inv)["state"]["Inventory"]["folders"].get<int>(), 20);
  EXPECT_NE(findNode(*open, "Windows/Inventory Window/Grid/Folder ColorPencilTool"), nullptr);
  EXPECT_NE(findNode(*open, "Windows/Inventory Window/Grid/Folder Box"), nullptr);
  // Tools that do not exist yet are left out without a warning on the console.
  EXPECT_EQ(res.output.find("Inventory:"), std::string::npos) << res.output;

  std::string err;
  const auto beforeImg = loadImageFile(r.file("before.png"), &err);
  const auto openImg = loadImageFile(r.file("open.png"), &err);
  const auto usedImg = loadImageFile(r.file("used.png"), &err);
  ASSERT_TRUE(beforeImg && openImg && usedImg) << err;
  const int cardsBefore = countAround(*beforeImg, {640, 360}, 300, folderCard);
  const int cardsOpen = countAround(*openImg, {640, 360}, 300, folderCard);
  EXPECT_GT(cardsOpen, 4000) << "the folders' cards fill the middle of the view";
  EXPECT_LT(cardsBefore, 200);

  // Chosen: the pencil is on the mouse's host and the grid has closed.
  const auto* host = findNode(*held, "Desktop Rig/Desktop Tools");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ((*host)["state"]["DesktopToolHost"]["digitalTool"], "ColorPencilTool");
  EXPECT_FALSE((*findNode(*held, "Windows/Inventory Window"))["state"]["Inventory"]["isVisible"].get<bool>());

  // Used: the box is red, nothing is selected, and the tool saw one press and one release.
  const auto* cam = findNode(*before, "Desktop Rig/Desktop Camera");
  ASSERT_NE(cam, nullptr);
  const Vec2 boxAt = onScreen(*cam, {-1.6f, 0.5f, -0.5f});
  EXPECT_LT(glm::distance(boxAt, Vec2(430, 340)), 60) << "the box moved on the screen: " << boxAt.x << "," << boxAt.y;
  bool boxRed = false;
  for (const auto& o : (*used)["objectsInScene"])
    if (o["kind"] == "Box") boxRed = vec(o["color"]) == Vec3(1, 0, 0);
  EXPECT_TRUE(boxRed);
  EXPECT_TRUE((*used)["selection"]["activatedObject"].is_null());
  EXPECT_TRUE((*used)["selection"]["selectedObjects"].empty());
  EXPECT_EQ(logCount(*used, "StartTool"), 1);
  EXPECT_EQ(logCount(*used, "StopTool"), 1);
  EXPECT_GT(countAround(*usedImg, {430, 340}, 30, red), 200);
  EXPECT_LT(countAround(*beforeImg, {430, 340}, 30, red), 5);

  const auto* hostAway = findNode(*away, "Desktop Rig/Desktop Tools");
  ASSERT_NE(hostAway, nullptr);
  EXPECT_TRUE((*hostAway)["state"]["DesktopToolHost"]["digitalTool"].is_null());
  const auto* menu = findNode(*away, "Windows/Main Menu Dialog/Content");
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE((*menu)["activeSelf"].get<bool>());
}

}  // namespace
}  // namespace fp::e2e
