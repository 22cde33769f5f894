// Drawing in the running program. On the desktop, a mouse stroke on the first lesson's
// picture plane shows as a line in the picture. In the simulated headset, the pen drawn
// from the hand's debug tool key draws a line in space, the slot key saves it in slot 2,
// and a second run loads slot 2 and the line is there with the same points.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <glm/glm.hpp>

#include "platform/core/math.h"
#include "platform/core/source_dir.h"
#include "platform/render/png.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/xr_script.h"

namespace fp::e2e {
namespace {

using Json = nlohmann::json;

bool strokeColoured(const Color& c) { return c.r > 0.35f && c.r > c.g + 0.2f && c.r > c.b + 0.15f; }

// Whether any pixel within `r` of (x, y) (top-left origin) has the stroke's colour.
bool strokeNear(const Image& img, int x, int y, int r = 4) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (strokeColoured(img.pixel(x + dx, y + dy))) return true;
  return false;
}

// The first lesson up to its picture plane (once the fox has walked to its place and
// speaks, the proceed button every two seconds, then the plane's button), then `more`.
constexpr double kFoxArrived = 4.5;
std::string lessonToThePlane(const std::string& more) {
  std::string s;
  for (int k = 0; k < 11; ++k) s += at(kFoxArrived + 2.0 * k, "click ProceedButton");
  return s + at(kFoxArrived + 21, "click PicturePlaneButton") + more;
}

// Mouse positions of the stroke on a 640 x 360 screen, bottom-left origin as the script
// counts them.
const std::vector<glm::ivec2> kStroke = {{150, 125}, {200, 150}, {250, 175}, {300, 150}, {350, 125}, {400, 200}};

TEST(Drawing, AMouseStrokeOnThePicturePlaneShowsInThePicture) {
  ProgramRun r;
  const double t0 = kFoxArrived + 22;  // the plane is shown
  std::string stroke = at(t0 - 0.2, "screenshot " + r.file("blank.png").string()) + at(t0, "mouse move 150 125") +
                       at(t0 + 0.1, "mouse down left");
  for (size_t i = 1; i < kStroke.size(); ++i)
    stroke += at(t0 + 0.1 + 0.1 * static_cast<double>(i),
                 "mouse move " + std::to_string(kStroke[i].x) + " " + std::to_string(kStroke[i].y));
  stroke += at(t0 + 0.7, "mouse up left") + at(t0 + 1, "dump " + r.file("drawn.json").string()) + at(t0 + 1, "quit");
  const auto script = r.write("stroke.txt", lessonToThePlane(stroke));
  const auto res = r.run({"--headless", "--scene", "lesson_intro", "--device", "desktop", "--size", "640x360", "--fixed-dt",
                          "0.02", "--frames", "1800", "--input-script", script.string(), "--screenshot",
                          r.file("drawn.png").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto drawn = r.readJson("drawn.json");
  ASSERT_TRUE(drawn);
  const Json* plane = findNode(*drawn, "Desktop Rig/Desktop Camera/Picture Plane Drawing");
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ((*plane)["state"]["DrawingPlane"]["points"], kStroke.size()) << "a point at the press and at each move";
  EXPECT_TRUE((*findNode(*drawn, "Canvas/PicturePlane"))["active"].get<bool>()) << "the plane is shown";
  std::string err;
  const auto withStroke = loadImageFile(r.file("drawn.png"), &err);
  ASSERT_TRUE(withStroke) << err;
  const auto without = loadImageFile(r.file("blank.png"), &err);
  ASSERT_TRUE(without) << err;
  for (size_t i = 1; i < kStroke.size(); ++i) {
    // The middle of each segment, in the picture's rows (top first).
    const glm::ivec2 mid = (kStroke[i - 1] + kStroke[i]) / 2;
    EXPECT_TRUE(strokeNear(*withStroke, mid.x, withStroke->height - mid.y)) << "segment " << i << " shows";
    EXPECT_FALSE(strokeNear(*without, mid.x, without->height - mid.y)) << "nothing there before the stroke, segment " << i;
  }
}

// The demo scene with its slot keys on slot 2; `edit` sees every object of the file.
Json demoOnSlot2(const std::function<void(Json&)>& edit) {
  std::ifstream in(sourceDir() / "content" / "scenes" / "objects_demo.scene.json");
  std::stringstream text;
  text << in.rdbuf();
  Json scene = Json::parse(text.str(), nullptr, true, true);
  int slots = 0;
  auto walk = [&](auto& self, Json& j) -> void {
    if (j.is_object()) {
      edit(j);
      const std::string op = j.value("op", "");
      if ((op == "SaveAs" || op == "LoadFrom") && j.contains("arg")) {
        j["arg"] = 2;
        ++slots;
      }
    }
    if (j.is_structured())
      for (auto& v : j) self(self, v);
  };
  walk(walk, scene);
  EXPECT_GE(slots, 2) << "the slot keys";
  return scene;
}

// The demo scene, its left hand's debug tool the pen and its slot keys on slot 2.
std::string demoWithPen() {
  int pens = 0;
  Json scene = demoOnSlot2([&](Json& j) {
    if (j.value("type", "") == "ToolHandler" && j.value("hand", 1) == 0) {
      j["debugTool"] = "template:Draw3DTool";
      ++pens;
    }
  });
  EXPECT_EQ(pens, 1) << "the left hand's tool host";
  return scene.dump();
}

// Runs of the program in the headset on one scene file, each returning its dump `name`.json.
struct HeadsetRuns {
  ProgramRun& r;
  std::filesystem::path scene;
  Json go(const std::string& script, const std::string& name) {
    const auto file = r.write(name + ".txt", script);
    const auto res = r.run({"--headless", "--device", "xr", "--fixed-dt", "0.02", "--frames", "400", "--scene",
                            scene.string(), "--input-script", file.string(), "--screenshot",
                            r.file(name + ".png").string()});
    EXPECT_EQ(res.exitCode, 0) << res.output;
    auto d = r.readJson(name + ".json");
    EXPECT_TRUE(d) << res.output;
    return d ? *d : Json::object();
  }
};

// The points of a loaded line are those it was drawn with.
void expectSamePoints(const Json& again, const Json& points) {
  ASSERT_EQ(again.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i)
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(again[i][a].get<float>(), points[i][a].get<float>(), 1e-4f) << "point " << i;
}

const Json* lineIn(const Json& dump) {
  for (const auto& n : dump["nodes"])
    if (n.contains("/state/Line3D/points"_json_pointer)) return &n;
  return nullptr;
}

TEST(Drawing, APenLineDrawnInTheHeadsetIsSavedInSlotTwoAndLoadedInTheNextRun) {
  ProgramRun r;
  HeadsetRuns runs{r, r.write("demo_pen.scene.json", demoWithPen())};
  auto go = [&](const std::string& script, const std::string& name) { return runs.go(script, name); };
  // The pen in front of the eyes, so the pictures show the line.
  const glm::vec3 start(-0.3f, 1.45f, 0.7f), away(-0.4f, 1.0f, 0.3f);
  std::string first = handAt(0.05, "left", start) + handAt(0.05, "right", {0.4f, 1.1f, 0.3f}) + at(0.5, "key down 4") +
                      at(0.55, "key up 4") + at(1.0, "xr left press trigger");
  for (int k = 1; k <= 20; ++k)
    first += handAt(1.0 + 0.05 * k, "left", start + glm::vec3(0.03f * k, (k < 10 ? 0.01f : -0.01f) * k, 0));
  first += at(2.2, "xr left release trigger") + handAt(2.3, "left", away) + at(2.5, "key down f5") + at(2.55, "key up f5") +
           at(2.8, "dump " + r.file("saved.json").string()) + at(2.9, "quit");
  const Json saved = go(first, "saved");
  const Json* line = lineIn(saved);
  ASSERT_NE(line, nullptr) << "the pen drew a line";
  const Json points = (*line)["state"]["Line3D"]["points"];
  EXPECT_GE(points.size(), 5u) << points.dump();
  const auto slot = Json::parse(saved["preferences"].value("save_2", std::string("{}")));
  int lines = 0;
  for (const auto& o : slot["objects"]) lines += o.value("geometryType", -1) == 7;
  EXPECT_EQ(lines, 1) << "slot 2 holds the line: " << slot.dump();

  const Json loaded = go(handAt(0.05, "left", away) + at(0.3, "screenshot " + r.file("before.png").string()) +
                             at(0.5, "key down f9") + at(0.55, "key up f9") + at(2.5, "dump " + r.file("loaded.json").string()) +
                             at(2.6, "quit"),
                         "loaded");
  const Json* back = lineIn(loaded);
  ASSERT_NE(back, nullptr) << "the line is back after loading slot 2";
  expectSamePoints((*back)["state"]["Line3D"]["points"], points);
  for (int a = 0; a < 3; ++a)
    EXPECT_NEAR((*back)["position"][a].get<float>(), (*line)["position"][a].get<float>(), 1e-4f) << "where it was drawn";

  // The pictures: pixels dark as the line that were not dark before the load, and that
  // were dark where the line was drawn in the first run.
  std::string err;
  const auto before = loadImageFile(r.file("before.png"), &err), after = loadImageFile(r.file("loaded.png"), &err),
             drawn = loadImageFile(r.file("saved.png"), &err);
  ASSERT_TRUE(before && after && drawn) << err;
  auto dark = [](const Color& c) { return c.r + c.g + c.b < 0.5f; };
  int appeared = 0, asDrawn = 0;
  for (int y = 0; y < after->height; y += 2)
    for (int x = 0; x < after->width; x += 2)
      if (dark(after->pixel(x, y)) && !dark(before->pixel(x, y))) {
        ++appeared;
        asDrawn += dark(drawn->pixel(x, y));
      }
  EXPECT_GT(appeared, 500) << "the loaded line shows";
  EXPECT_GT(asDrawn, appeared * 9 / 10) << "where it was drawn";
}


// The demo scene with its slot keys on slot 2 and the right hand's secondary button
// opening the inventory (the hand menu's entry does the same; a button keeps the script short).
std::string demoWithInventoryButton() {
  Json scene = demoOnSlot2([](Json&) {});
  scene["nodes"].push_back({{"name", "InventoryButton"},
                            {"components",
                             {{{"type", "DebugTool"},
                               {"actionAsset", "input:MyXRI Input Actions"},
                               {"hand1", 1},
                               {"actionName1", "ReactivateTool"},
                               {"event1", {{{"target", "#inventoryWindow/Inventory"}, {"op", "ToggleInventory"}}}}}}}});
  return scene.dump();
}

Vec3 vec3(const Json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

TEST(Drawing, InTheHeadsetThePenTakenFromTheInventoryDrawsALineThatSlotTwoBringsBack) {
  ProgramRun r;
  HeadsetRuns runs{r, r.write("demo_inventory.scene.json", demoWithInventoryButton())};
  auto go = [&](const std::string& script, const std::string& name) { return runs.go(script, name); };
  const glm::vec3 hand(0.3f, 1.3f, 0.3f);
  const std::string open = handAt(0.05, "right", hand) + handAt(0.05, "left", {-0.4f, 1.0f, 0.2f}) +
                           at(0.3, "xr right press secondary") + at(0.35, "xr right release secondary");
  // 1. Where the pen's folder stands once the grid is open.
  const Json probe = go(open + at(0.8, "dump " + r.file("probe.json").string()) + at(0.9, "quit"), "probe");
  const Json* folder = findNode(probe, "Windows/Inventory Window/Grid/Folder Draw3DTool");
  const Json* origin = findNode(probe, "XR Origin");
  const Json* right = findNode(probe, "XR Origin/RightHand Controller");
  ASSERT_TRUE(folder && origin && right) << "the grid opened with the pen's folder";
  const Quat originTurn = quatFromEuler(vec3((*origin)["rotation"]));
  const Vec3 toFolder = glm::normalize(vec3((*folder)["position"]) - vec3((*right)["position"]));
  const Vec3 aim = eulerFromQuat(lookRotation(glm::inverse(originTurn) * toFolder));
  std::ostringstream pose;
  pose << "xr right (" << hand.x << "," << hand.y << "," << hand.z << ") (" << aim.x << "," << aim.y << "," << aim.z << ")";

  // 2. Aim at the folder, take the pen with the trigger, draw with it, save slot 2.
  std::string first = open + at(0.8, pose.str()) + at(1.0, "xr right press trigger") + at(1.05, "xr right release trigger") +
                      at(1.2, "dump " + r.file("held.json").string()) + at(1.3, pose.str());
  first += at(1.4, "xr right press trigger");
  for (int k = 1; k <= 20; ++k) {
    std::ostringstream p;
    p << "xr right (" << hand.x - 0.02f * k << "," << hand.y + 0.01f * k << "," << hand.z + 0.01f * k << ") (0,0,0)";
    first += at(1.4 + 0.05 * k, p.str());
  }
  first += at(2.6, "xr right release trigger") + at(2.8, "key down f5") + at(2.85, "key up f5") +
           at(3.0, "dump " + r.file("saved.json").string()) + at(3.1, "quit");
  const Json saved = go(first, "saved");
  const Json held = r.readJson("held.json").value_or(Json::object());
  bool inHand = false;
  for (const auto& n : held["nodes"])
    inHand = inHand || (startsWith(n.value("path", ""), "XR Origin/RightHand Controller/") && hasComponent(n, "Draw3DTool"));
  EXPECT_TRUE(inHand) << "the right hand holds the pen from the folder";
  const Json* line = lineIn(saved);
  ASSERT_NE(line, nullptr) << "the pen from the inventory drew a line";
  const Json points = (*line)["state"]["Line3D"]["points"];
  EXPECT_GE(points.size(), 5u) << points.dump();
  const auto slot = Json::parse(saved["preferences"].value("save_2", std::string("{}")));
  int lines = 0;
  for (const auto& o : slot["objects"]) lines += o.value("geometryType", -1) == 7;
  EXPECT_EQ(lines, 1) << "slot 2 holds the line";

  // 3. A new run loads slot 2: the same line.
  const Json loaded = go(at(0.5, "key down f9") + at(0.55, "key up f9") + at(2.5, "dump " + r.file("loaded.json").string()) +
                             at(2.6, "quit"),
                         "loaded");
  const Json* back = lineIn(loaded);
  ASSERT_NE(back, nullptr) << "the line is back after loading slot 2";
  expectSamePoints((*back)["state"]["Line3D"]["points"], points);
}

}  // namespace
}  // namespace fp::e2e
