// The object menu and the gizmo in the running program, on the desktop: a box coloured red
// and locked through its menu and moved with the gizmo is saved, and comes back red,
// locked and moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/math.h"
#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

Vec3 vec(const nlohmann::json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

// Where a world point shows on a screen of 1280 x 720, as the camera of `cameraPath`
// (60 degrees high) sees it; origin bottom-left.
Vec2 onScreen(const nlohmann::json& dump, const std::string& cameraPath, const Vec3& world) {
  const auto* cam = findNode(dump, cameraPath);
  EXPECT_NE(cam, nullptr) << cameraPath;
  if (!cam) return {0, 0};
  const Vec3 p = glm::inverse(quatFromEuler(vec((*cam)["rotation"]))) * (world - vec((*cam)["position"]));
  const float t = std::tan(glm::radians(30.0f));
  return {(p.x / (p.z * t * (1280.0f / 720.0f)) + 1) * 640, (p.y / (p.z * t) + 1) * 360};
}

const nlohmann::json* boxOf(const nlohmann::json& dump) {
  for (const auto& o : dump["objectsInScene"])
    if (o["path"] == "Objects/Box") return &o;
  return nullptr;
}

const nlohmann::json& viewOf(const nlohmann::json& dump, const std::string& path) {
  static const nlohmann::json none = nlohmann::json::object();
  const auto* n = findNode(dump, path);
  return n && n->contains("/state/ViewOptions"_json_pointer) ? (*n)["state"]["ViewOptions"] : none;
}

bool reddish(const Color& c) { return c.r > 0.35f && c.r > c.g + 0.2f && c.r > c.b + 0.2f; }

// The reddish pixels in a square of 60 pixels around a point given bottom-left up.
int redAround(const Image& img, Vec2 at) {
  int n = 0;
  for (int dy = -30; dy <= 30; dy += 2)
    for (int dx = -30; dx <= 30; dx += 2) {
      const int x = static_cast<int>(at.x) + dx, y = img.height - static_cast<int>(at.y) + dy;
      if (x >= 0 && y >= 0 && x < img.width && y < img.height) n += reddish(img.pixel(x, y));
    }
  return n;
}

TEST(ObjectMenuRun, ABoxColouredAndLockedThroughItsMenuAndMovedWithTheGizmoIsSavedSo) {
  ProgramRun r;
  const std::vector<std::string> common = {"--headless", "--device", "desktop", "--fixed-dt", "0.02", "--scene", "objects_demo"};
  auto run = [&](const std::string& name, const std::string& script) {
    auto args = common;
    args.insert(args.end(), {"--input-script", r.write(name, script).string()});
    const auto res = r.run(args);
    EXPECT_EQ(res.exitCode, 0) << res.output;
  };
  const std::string grab = "ObjectMenu/Visible/Buttons/Button Grabbable/Canvas/Plate";
  const std::string colour = "ObjectMenu/Visible/Buttons/Button Colour/Canvas/Plate";
  const std::string red = "ObjectMenu/Visible/Colour Chooser Canvas/Colour Chooser/Dots/Dot 2/Use";  // the third dot
  // Where the box, the gizmo and the menu stand once the box is activated, and how the
  // box looks before it is coloured.
  run("probe.txt", "at 0.9 screenshot " + r.file("before.png").string() + "\nat 1.0 click Objects/Box\nat 1.2 dump " +
                       r.file("probe.json").string() + "\nat 1.3 quit\n");
  const auto probe = r.readJson("probe.json");
  ASSERT_TRUE(probe);
  const auto* tip = findNode(*probe, "ObjectModifier/Translation/X/Tip");
  const auto* shaft = findNode(*probe, "ObjectModifier/Translation/X/Shaft");
  ASSERT_TRUE(tip && shaft) << "no gizmo on the box";
  ASSERT_NE(findNode(*probe, grab), nullptr) << "no menu on the box";
  const auto* box0 = boxOf(*probe);
  ASSERT_NE(box0, nullptr);
  const Vec3 start = vec((*box0)["position"]);
  // Press on the arrow's shaft, between the box and the tip, and drag along the arrow.
  const Vec3 onShaft = 0.3f * vec((*shaft)["position"]) + 0.7f * vec((*tip)["position"]);
  const Vec2 a = onScreen(*probe, "Desktop Rig/Desktop Camera", onShaft);
  const Vec2 b = onScreen(*probe, "Desktop Rig/Desktop Camera", vec((*tip)["position"]));
  const Vec2 dir = glm::normalize(b - a);
  // Colour it red through the menu's chooser, lock it, close the chooser again (so it
  // does not cover the arrow), then drag.
  std::ostringstream s;
  s << "at 1.0 click Objects/Box\n"
    << "at 1.3 click " << grab << "\n"
    << "at 1.45 click " << colour << "\n"
    << "at 1.6 click " << red << "\n"
    << "at 1.7 screenshot " << r.file("chooser.png").string() << "\n"
    << "at 1.7 dump " << r.file("chooser.json").string() << "\n"
    << "at 1.8 click " << colour << "\n"
    << "at 1.95 mouse move " << a.x << " " << a.y << "\n"
    << "at 2.0 mouse down left\n";
  for (int i = 1; i <= 8; ++i) {
    const Vec2 p = a + dir * (12.0f * static_cast<float>(i));
    s << "at " << 2.0 + 0.04 * i << " mouse move " << p.x << " " << p.y << "\n";
  }
  s << "at 2.4 mouse up left\n"
    << "at 2.6 screenshot " << r.file("moved.png").string() << "\n"
    << "at 2.7 key down F5\nat 2.8 key up F5\n"
    << "at 3.0 dump " << r.file("saved.json").string() << "\n"
    << "at 3.1 quit\n";
  run("edit.txt", s.str());
  const auto chooser = r.readJson("chooser.json");
  ASSERT_TRUE(chooser);
  EXPECT_EQ((*chooser)["selection"].value("objectMenuOpen", false), true);
  const auto* menu = findNode(*chooser, "ObjectMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ((*menu)["state"]["ObjectMenu"]["colorSelectorOpen"], true) << "the colour entry opens the chooser";
  const auto saved = r.readJson("saved.json");
  ASSERT_TRUE(saved);
  const auto* box1 = boxOf(*saved);
  ASSERT_NE(box1, nullptr);
  EXPECT_EQ((*box1)["isLocked"], true) << box1->dump();
  EXPECT_EQ((*box1)["color"], nlohmann::json({1.0, 0.0, 0.0, 1.0})) << box1->dump();
  const Vec3 moved = vec((*box1)["position"]);
  EXPECT_GT(glm::length(moved - start), 0.2f) << "the gizmo did not move the box";
  EXPECT_NEAR(moved.y, start.y, 1e-3f);  // along its own x axis, which lies level
  EXPECT_TRUE(logHas(*saved, "Init"));
  EXPECT_NE((*saved)["preferences"].value("save_0", std::string()), "") << "F5 saves the first slot";

  run("load.txt", "at 0.5 key down F9\nat 0.6 key up F9\nat 2.5 dump " + r.file("loaded.json").string() +
                      "\nat 2.5 screenshot " + r.file("loaded.png").string() + "\nat 2.6 quit\n");
  const auto loaded = r.readJson("loaded.json");
  ASSERT_TRUE(loaded);
  bool found = false;
  for (const auto& o : (*loaded)["objectsInScene"]) {
    if (o["kind"] != "Box") continue;
    if (glm::length(vec(o["position"]) - moved) > 0.02f) continue;
    found = true;
    EXPECT_EQ(o["isLocked"], true);
    EXPECT_EQ(o["color"], nlohmann::json({1.0, 0.0, 0.0, 1.0}));
    // The renderer draws the box with its own material instance, red.
    const auto& view = viewOf(*loaded, o["path"]);
    EXPECT_EQ(view.value("_albedoColor", nlohmann::json()), nlohmann::json({1.0, 0.0, 0.0, 1.0})) << view.dump();
    EXPECT_EQ(view.value("ownMaterial", false), true);
    // And the picture shows it: red where the box stands now, none there before.
    const auto before = loadImageFile(r.file("before.png"));
    const auto after = loadImageFile(r.file("loaded.png"));
    ASSERT_TRUE(before && after);
    const Vec2 there = onScreen(*loaded, "Desktop Rig/Desktop Camera", vec(o["position"]));
    EXPECT_GT(redAround(*after, there), 300) << "at " << there.x << ", " << there.y;
    EXPECT_LT(redAround(*before, onScreen(*probe, "Desktop Rig/Desktop Camera", start)), 20);
  }
  EXPECT_TRUE(found) << "no box where it was moved: " << (*loaded)["objectsInScene"].dump();
}

// How far channel `ch` stands above the other two at the most `ch`-coloured pixel within
// `r` pixels of a screen point (origin bottom-left).
float strongestOf(const Image& img, Vec2 at, int ch, int r = 4) {
  float best = -1;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int x = static_cast<int>(at.x) + dx, y = img.height - 1 - static_cast<int>(at.y) - dy;
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const Color c = img.pixel(x, y);
      best = std::max(best, c[ch] - std::max(c[(ch + 1) % 3], c[(ch + 2) % 3]));
    }
  return best;
}

// The gizmo's arrows show their axes' colours: X red, Y green, Z blue.
TEST(ObjectMenuRun, TheGizmoArrowsShowRedGreenAndBlue) {
  ProgramRun r;
  const auto res = r.run({"--headless", "--device", "desktop", "--fixed-dt", "0.02", "--scene", "objects_demo",
                          "--input-script",
                          r.write("gizmo.txt", "at 1.0 click Objects/Box\nat 1.2 dump " + r.file("gizmo.json").string() +
                                                   "\nat 1.2 screenshot " + r.file("gizmo.png").string() +
                                                   "\nat 1.3 quit\n")
                              .string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto dump = r.readJson("gizmo.json");
  ASSERT_TRUE(dump);
  std::string err;
  const auto img = loadImageFile(r.file("gizmo.png"), &err);
  ASSERT_TRUE(img) << err;
  const struct {
    const char* axis;
    int channel;
  } arrows[] = {{"X", 0}, {"Y", 1}, {"Z", 2}};
  for (const auto& a : arrows) {
    const auto* tip = findNode(*dump, std::string("ObjectModifier/Translation/") + a.axis + "/Tip");
    ASSERT_NE(tip, nullptr) << a.axis;
    const Vec2 p = onScreen(*dump, "Desktop Rig/Desktop Camera", vec((*tip)["position"]));
    EXPECT_GT(strongestOf(*img, p, a.channel), 0.25f) << a.axis << " arrow tip at " << p.x << ", " << p.y;
  }
}

bool active(const nlohmann::json& dump, const std::string& path) {
  const auto* n = findNode(dump, path);
  return n && (*n)["active"].get<bool>();
}

// Esc lets go of a selected object first; the next Esc opens the main menu.
TEST(ObjectMenuRun, EscClearsTheSelectionBeforeItOpensTheMainMenu) {
  ProgramRun r;
  std::ostringstream s;
  s << "at 1.0 click Objects/Box\n"
    << "at 1.2 key down Escape\nat 1.25 key up Escape\n"
    << "at 1.4 dump " << r.file("first.json").string() << "\n"
    << "at 1.5 key down Escape\nat 1.55 key up Escape\n"
    << "at 1.7 dump " << r.file("second.json").string() << "\n"
    << "at 1.8 quit\n";
  const auto res = r.run({"--headless", "--device", "desktop", "--fixed-dt", "0.02", "--scene", "objects_demo",
                          "--input-script", r.write("esc.txt", s.str()).string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto first = r.readJson("first.json");
  const auto second = r.readJson("second.json");
  ASSERT_TRUE(first && second);
  EXPECT_TRUE((*first)["selection"]["selectedObjects"].empty());
  EXPECT_EQ((*first)["selection"]["objectMenuOpen"], false);
  EXPECT_FALSE(active(*first, "ObjectModifier"));
  EXPECT_FALSE(active(*first, "Windows/Main Menu Dialog/Content"));
  EXPECT_TRUE(active(*second, "Windows/Main Menu Dialog/Content"));
}

}  // namespace
}  // namespace fp::e2e
