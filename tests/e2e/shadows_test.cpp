// Shadows in the running program, seen from straight above the demo scene's box: the
// sun's cast shadow darkens the ground on the far side from the sun; the object menu's
// shadow switch draws the box's shadow lines onto the ground away from the sun and takes
// them away again; turning the sun by 90 degrees turns the lines by 90 degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/math.h"
#include "platform/core/source_dir.h"
#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

Vec3 vec(const nlohmann::json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

// The demo scene with the desktop camera high above the box and the sun at `azimuth`.
std::string demoFromAbove(float azimuth) {
  std::ifstream in(sourceDir() / "content" / "scenes" / "objects_demo.scene.json");
  std::stringstream text;
  text << in.rdbuf();
  auto scene = nlohmann::json::parse(text.str(), nullptr, true, true);
  for (auto& n : scene["nodes"]) {
    if (n.value("id", "") == "desktopRig") {
      n["position"] = {-1.6, 7, -0.6};
      n["rotation"] = {85, 0, 0};
    }
    if (n.value("id", "") == "sunRig") n["rotation"] = {0, azimuth, 0};
  }
  return scene.dump();
}

// Where a world point shows on a 1280 x 720 screen, as the desktop camera (60 degrees
// high) sees it; origin top-left, as the picture's rows go.
Vec2 onScreen(const nlohmann::json& dump, const Vec3& world) {
  const auto* cam = findNode(dump, "Desktop Rig/Desktop Camera");
  EXPECT_NE(cam, nullptr);
  if (!cam) return {0, 0};
  const Vec3 p = glm::inverse(quatFromEuler(vec((*cam)["rotation"]))) * (world - vec((*cam)["position"]));
  const float t = std::tan(glm::radians(30.0f));
  return {(p.x / (p.z * t * (1280.0f / 720.0f)) + 1) * 640, 720 - (p.y / (p.z * t) + 1) * 360};
}

float brightness(const Image& img, Vec2 at) {
  float sum = 0;
  int n = 0;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const Color c = img.pixel(x, y);
      sum += c.r + c.g + c.b;
      ++n;
    }
  return n ? sum / static_cast<float>(n) : 0;
}

// An orange line pixel within a few pixels of a point (the ground is green, the box white).
bool orangeNear(const Image& img, Vec2 at) {
  for (int dy = -5; dy <= 5; ++dy)
    for (int dx = -5; dx <= 5; ++dx) {
      const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const Color c = img.pixel(x, y);
      if (c.r - c.b > 0.25f && c.r > c.g + 0.05f) return true;
    }
  return false;
}

struct Lines {
  Vec3 light{0, -1, 0};
  std::vector<std::pair<Vec3, Vec3>> lines;  // start, ground end
};

Lines linesOf(const nlohmann::json& dump) {
  Lines l;
  if (const auto* sun = findNode(dump, "Sun Azimuth"))
    l.light = vec((*sun)["state"]["LightingManager"]["lightDirection"]);
  if (const auto* c = findNode(dump, "Objects/Box/Shadow Catcher"))
    for (const auto& pts : (*c)["state"]["ShadowMesh"]["lines"]) l.lines.emplace_back(vec(pts[0]), vec(pts[1]));
  return l;
}

struct ShadowRun {
  ProgramRun r;
  std::optional<nlohmann::json> on, off;
  std::optional<Image> plain, with, without;
  Vec3 box{0};

  explicit ShadowRun(float azimuth) {
    const std::string shadow = "ObjectMenu/Visible/Buttons/Button Shadow/Canvas/Plate";
    std::ostringstream s;
    s << "at 1.0 screenshot " << r.file("plain.png").string() << "\n"
      << "at 1.0 click Objects/Box\n"
      << "at 1.3 click " << shadow << "\n"
      << "at 1.5 key down Escape\nat 1.55 key up Escape\n"
      << "at 1.8 screenshot " << r.file("with.png").string() << "\n"
      << "at 1.8 dump " << r.file("on.json").string() << "\n"
      << "at 2.0 click Objects/Box\n"
      << "at 2.3 click " << shadow << "\n"
      << "at 2.5 key down Escape\nat 2.55 key up Escape\n"
      << "at 2.8 screenshot " << r.file("without.png").string() << "\n"
      << "at 2.8 dump " << r.file("off.json").string() << "\n"
      << "at 2.9 quit\n";
    const auto res = r.run({"--headless", "--device", "desktop", "--fixed-dt", "0.02", "--scene",
                            r.write("above.scene.json", demoFromAbove(azimuth)).string(), "--input-script",
                            r.write("shadow.txt", s.str()).string()});
    EXPECT_EQ(res.exitCode, 0) << res.output;
    on = r.readJson("on.json");
    off = r.readJson("off.json");
    plain = loadImageFile(r.file("plain.png"));
    with = loadImageFile(r.file("with.png"));
    without = loadImageFile(r.file("without.png"));
    if (on)
      if (const auto* b = findNode(*on, "Objects/Box")) box = vec((*b)["position"]);
  }
  bool ok() const { return on && off && plain && with && without; }
};

Vec2 flat(const Vec3& v) { return {v.x, v.z}; }

// What the dump's registry says of the box's shadow catcher.
bool shadowSwitchOn(const nlohmann::json& dump) {
  for (const auto& o : dump["objectsInScene"])
    if (o["path"] == "Objects/Box") return o.value("showShadowCatcher", false);
  ADD_FAILURE() << "no box in the registry";
  return false;
}

// Mean ground end of the lines, from the box's foot, and the lines far out from it.
Vec2 meanOffset(const Lines& l, const Vec3& box) {
  Vec2 sum(0);
  for (const auto& [a, b] : l.lines) sum += flat(b - box);
  return l.lines.empty() ? sum : sum / static_cast<float>(l.lines.size());
}

TEST(ShadowsRun, TheCastShadowDarkensTheGroundOnTheFarSideFromTheSun) {
  ShadowRun run(-30);
  ASSERT_TRUE(run.ok());
  const Lines l = linesOf(*run.on);
  const Vec3 away = glm::normalize(Vec3(l.light.x, 0, l.light.z));
  const Vec3 foot{run.box.x, 0, run.box.z};
  const float far = brightness(*run.plain, onScreen(*run.on, foot + away * 1.0f));
  const float near = brightness(*run.plain, onScreen(*run.on, foot - away * 1.0f));
  EXPECT_LT(far + 0.3f, near) << "far side " << far << ", sun side " << near;
}

TEST(ShadowsRun, TheShadowSwitchDrawsLinesOntoTheGroundAwayFromTheSunAndTakesThemAway) {
  ShadowRun run(-30);
  ASSERT_TRUE(run.ok());
  const Lines l = linesOf(*run.on);
  ASSERT_FALSE(l.lines.empty()) << "no shadow lines after the switch";
  EXPECT_TRUE(shadowSwitchOn(*run.on));
  int seen = 0;
  for (const auto& [a, b] : l.lines) {
    EXPECT_NEAR(b.y, 0, 1e-2f);
    EXPECT_GT(glm::dot(flat(b - run.box), flat(l.light)), 0) << "a line meets the ground on the sun's side";
    if (glm::length(flat(b - run.box)) < 0.9f) continue;  // at the box's foot
    EXPECT_TRUE(orangeNear(*run.with, onScreen(*run.on, b))) << "no line drawn at " << b.x << ", " << b.z;
    EXPECT_FALSE(orangeNear(*run.without, onScreen(*run.on, b))) << "a line is left after switching off";
    ++seen;
  }
  EXPECT_GT(seen, 0);
  EXPECT_EQ(findNode(*run.off, "Objects/Box/Shadow Catcher"), nullptr);
  EXPECT_FALSE(shadowSwitchOn(*run.off));
}

TEST(ShadowsRun, TurningTheSunBy90DegreesTurnsTheLinesBy90Degrees) {
  ShadowRun a(-30), b(60);
  ASSERT_TRUE(a.ok() && b.ok());
  const Lines la = linesOf(*a.on), lb = linesOf(*b.on);
  ASSERT_FALSE(la.lines.empty());
  ASSERT_FALSE(lb.lines.empty());
  const Vec2 da = meanOffset(la, a.box), db = meanOffset(lb, b.box);
  const float turn = glm::degrees(std::atan2(da.x * db.y - da.y * db.x, glm::dot(da, db)));
  EXPECT_NEAR(std::abs(turn), 90, 8) << "turned by " << turn;
  int seen = 0;
  for (const auto& [s, e] : lb.lines) {
    if (glm::length(flat(e - b.box)) < 0.9f) continue;
    EXPECT_TRUE(orangeNear(*b.with, onScreen(*b.on, e))) << e.x << ", " << e.z;
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace fp::e2e
