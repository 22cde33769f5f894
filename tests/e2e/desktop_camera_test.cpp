// The desktop camera in the running program, in the lessons: a right-button drag that
// starts on the last lesson's box orbits about it, a middle-button drag pans, the wheel moves along the
// view, and Home puts it back; the dumps show the poses and the pictures show the view
// turned, moved and nearer.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/core/math.h"
#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

Vec3 vec(const nlohmann::json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

const char* const kCamera = "Desktop Rig/Desktop Camera";

struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 forward() const { return rotation * kForward; }
  Vec3 right() const { return rotation * kRight; }
};

Pose cameraOf(const nlohmann::json& dump) {
  const auto* cam = findNode(dump, kCamera);
  EXPECT_NE(cam, nullptr);
  if (!cam) return {};
  return {vec((*cam)["position"]), quatFromEuler(vec((*cam)["rotation"]))};
}

// Where a world point shows on the 1280 x 720 screen (60 degrees high), origin bottom-left.
Vec2 onScreen(const Pose& cam, const Vec3& world) {
  const Vec3 p = glm::inverse(cam.rotation) * (world - cam.position);
  const float t = std::tan(glm::radians(30.0f));
  return {(p.x / (p.z * t * (1280.0f / 720.0f)) + 1) * 640, (p.y / (p.z * t) + 1) * 360};
}

// The fox's orange fur.
bool foxOrange(const Color& c) { return c.r > 0.6f && c.g > 0.2f && c.g < 0.6f && c.b < 0.3f; }

// Pixels of a kind in a square of 30 pixels around a point given bottom-left up.
int around(const Image& img, Vec2 at, bool (*kind)(const Color&)) {
  int n = 0;
  for (int dy = -15; dy <= 15; dy += 3)
    for (int dx = -15; dx <= 15; dx += 3) {
      const int x = static_cast<int>(at.x) + dx, y = img.height - static_cast<int>(at.y) + dy;
      if (x >= 0 && y >= 0 && x < img.width && y < img.height) n += kind(img.pixel(x, y));
    }
  return n;
}

// Pixels that differ between two pictures in a square of 30 pixels around a point.
int changedAround(const Image& a, const Image& b, Vec2 at) {
  int n = 0;
  for (int dy = -15; dy <= 15; dy += 3)
    for (int dx = -15; dx <= 15; dx += 3) {
      const int x = static_cast<int>(at.x) + dx, y = a.height - static_cast<int>(at.y) + dy;
      if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
      const Color d = a.pixel(x, y) - b.pixel(x, y);
      n += std::fabs(d.r) + std::fabs(d.g) + std::fabs(d.b) > 0.1f;
    }
  return n;
}

TEST(DesktopCameraRun, OrbitPanAndWheelMoveTheLessonsCamera) {
  ProgramRun r;
  auto shot = [&](const char* name) { return r.file(name).string(); };
  std::ostringstream s;
  // Once the fox stands at its place: the box stands at (0.8, 0.5, -1.6), turned by 30
  // degrees; from (0, 1.6, -6) its front face shows near (726, 187).
  s << "at 5.5 screenshot " << shot("before.png") << "\nat 5.5 dump " << shot("before.json") << "\n"
    << "at 5.6 mouse move 726 187\nat 5.7 mouse down right\n"
    << "at 5.8 mouse move 730 187\nat 5.85 mouse move 802 187\nat 5.9 mouse move 874 187\n"
    << "at 5.95 mouse move 946 187\nat 5.96 dump " << shot("orbiting.json") << "\nat 6.0 mouse up right\n"
    << "at 6.2 screenshot " << shot("orbit.png") << "\nat 6.2 dump " << shot("orbit.json") << "\n"
    // Pan: the sky under the pointer is dragged 100 pixels to the left.
    << "at 6.3 mouse move 640 600\nat 6.4 mouse down middle\nat 6.5 mouse move 540 600\nat 7.6 mouse up middle\n"
    << "at 7.7 screenshot " << shot("pan.png") << "\nat 7.7 dump " << shot("pan.json") << "\n"
    << "at 7.8 mouse scroll 1\nat 7.9 mouse scroll 1\nat 8.0 mouse scroll 1\n"
    << "at 8.2 screenshot " << shot("zoom.png") << "\nat 8.2 dump " << shot("zoom.json") << "\n"
    // Home: back to where the view started.
    << "at 8.3 key down Home\nat 8.35 key up Home\nat 8.4 dump " << shot("home.json") << "\nat 8.5 quit\n";
  const auto res = r.run({"--headless", "--device", "desktop", "--fixed-dt", "0.02", "--scene", "lesson_light",
                          "--input-script", r.write("camera.txt", s.str()).string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto before = r.readJson("before.json"), orbiting = r.readJson("orbiting.json"), orbit = r.readJson("orbit.json");
  const auto pan = r.readJson("pan.json"), zoom = r.readJson("zoom.json"), home = r.readJson("home.json");
  ASSERT_TRUE(before && orbiting && orbit && pan && zoom && home);
  const auto* boxNode = findNode(*before, "Objects/Box");
  ASSERT_NE(boxNode, nullptr);
  const Vec3 box = vec((*boxNode)["position"]);

  // Orbit: about a point on the box, whose distance stays, with the view turned.
  const auto* rig = findNode(*orbit, "Desktop Rig");
  ASSERT_NE(rig, nullptr);
  const Vec3 pivot = vec((*rig)["state"]["MyCameraController"]["rotationCenter"]);
  EXPECT_LT(glm::distance(pivot, box), 0.9f) << "the pivot is on the box";
  const Pose c0 = cameraOf(*before), c1 = cameraOf(*orbit);
  EXPECT_NEAR(glm::distance(c1.position, pivot), glm::distance(c0.position, pivot), 1e-2);
  const float turned = glm::degrees(std::acos(glm::clamp(glm::dot(c0.forward(), c1.forward()), -1.f, 1.f)));
  EXPECT_GT(turned, 40) << "three moves of 72 pixels at 1/3 degree a pixel";
  EXPECT_NEAR(c1.forward().y, c0.forward().y, 1e-3) << "a sideways drag does not tilt";
  const Vec2 p0 = onScreen(c0, pivot), p1 = onScreen(c1, pivot);
  EXPECT_NEAR(p1.x, p0.x, 1.5f) << "the pivot keeps its place on the screen";
  EXPECT_NEAR(p1.y, p0.y, 1.5f);
  const auto* marker = findNode(*orbiting, "Desktop Rig/Pivot Canvas/Rotation Pivot");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE((*marker)["active"].get<bool>()) << "the marker shows while orbiting";
  EXPECT_FALSE((*findNode(*orbit, "Desktop Rig/Pivot Canvas/Rotation Pivot"))["active"].get<bool>());
  EXPECT_EQ(vec((*findNode(*orbit, "Objects/Box"))["position"]), box) << "the box stays where it is";

  // Pan: sideways, the sky point dragged along with the pointer.
  const Pose c2 = cameraOf(*pan);
  const Vec3 panned = c2.position - c1.position;
  EXPECT_NEAR(glm::dot(panned, c1.forward()), 0, 1e-2) << "sideways only";
  const float expected = 10 * std::tan(glm::radians(30.0f)) * 100 / 360;
  EXPECT_NEAR(glm::dot(panned, c1.right()), expected, 0.05f) << "the scene follows the pointer to the left";
  EXPECT_NEAR(glm::dot(c2.forward(), c1.forward()), 1, 1e-5);

  // Wheel: along the view.
  const Pose c3 = cameraOf(*zoom);
  const Vec3 zoomed = c3.position - c2.position;
  EXPECT_GT(glm::length(zoomed), 1);
  EXPECT_NEAR(glm::dot(glm::normalize(zoomed), c2.forward()), 1, 1e-4);

  const Pose c4 = cameraOf(*home);
  EXPECT_LT(glm::distance(c4.position, c0.position), 1e-4) << "Home puts the view back";
  EXPECT_NEAR(glm::dot(c4.forward(), c0.forward()), 1, 1e-5);

  // The pictures: the fox beside the box is where each pose puts it, so it moved across
  // the screen with the turn and again with the pan and the wheel. (The box itself stays
  // under the pivot, and a right press on it marks it selected, in colour.)
  const auto* foxNode = findNode(*before, "Fox");
  ASSERT_NE(foxNode, nullptr);
  const Vec3 fox = vec((*foxNode)["position"]) + Vec3(0, 0.55f, 0);
  const auto* bubble = findNode(*before, "Canvas/SpeechBubble/Panel");
  ASSERT_NE(bubble, nullptr);
  const auto& b = (*bubble)["state"]["RectTransform"]["screenRect"];
  const float bubbleBottom = b[1].get<float>();
  std::string err;
  const auto p0png = loadImageFile(r.file("before.png"), &err), p1png = loadImageFile(r.file("orbit.png"), &err);
  const auto p2png = loadImageFile(r.file("pan.png"), &err), p3png = loadImageFile(r.file("zoom.png"), &err);
  ASSERT_TRUE(p0png && p1png && p2png && p3png) << err;
  const Image* shots[] = {&*p0png, &*p1png, &*p2png, &*p3png};
  const Pose poses[] = {c0, c1, c2, c3};
  Vec2 at[4];
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(shots[i]->width, 1280);
    at[i] = onScreen(poses[i], fox);
    // Only where the view shows it: on the screen, below the speech bubble.
    if (at[i].x < 30 || at[i].x > 1250 || at[i].y < 30 || at[i].y > bubbleBottom - 20) continue;
    EXPECT_GT(around(*shots[i], at[i], foxOrange), 20) << "picture " << i << " at " << at[i].x << ", " << at[i].y;
  }
  EXPECT_GT(around(*shots[0], at[0], foxOrange), 20) << "the fox shows before the turn";
  EXPECT_GT(glm::distance(at[0], at[1]), 150) << "the turn carried it across the screen";
  EXPECT_LT(around(*shots[1], at[0], foxOrange), 5) << "it left its first place";
  EXPECT_GT(changedAround(*shots[0], *shots[1], at[0]), 60);
  EXPECT_GT(glm::distance(at[1], at[2]), 20) << "panning moved it";
  EXPECT_GT(glm::distance(at[2], at[3]), 10) << "the wheel moved it";
}

// The wheel over an open window scrolls nothing in the scene: the windows count as the
// screen's UI. Beside the window it moves the view as ever.
TEST(DesktopCameraRun, TheWheelOverAnOpenWindowLeavesTheViewWhereItIs) {
  ProgramRun r;
  auto dump = [&](double t, const char* name) {
    std::ostringstream s;
    s << "at " << t << " dump " << r.file(name).string() << "\n";
    return s.str();
  };
  const std::string script = "at 0.3 key down Tab\nat 0.35 key up Tab\nat 0.5 mouse move 640 360\n" + dump(0.6, "open.json") +
                             "at 0.7 mouse scroll 1\nat 0.8 mouse scroll 1\n" + dump(1.0, "over.json") +
                             // Above the window, in the sky.
                             "at 1.1 mouse move 640 700\nat 1.2 mouse scroll 1\n" + dump(1.4, "beside.json") + "at 1.5 quit\n";
  const auto res = r.run({"--headless", "--device", "desktop", "--fixed-dt", "0.02", "--scene", "lesson_intro",
                          "--input-script", r.write("wheel.txt", script).string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto open = r.readJson("open.json"), over = r.readJson("over.json"), beside = r.readJson("beside.json");
  ASSERT_TRUE(open && over && beside);
  const auto* help = findNode(*open, "Windows/Help Window/Help Content");
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE((*help)["active"].get<bool>()) << "Tab opens the help";
  EXPECT_LT(glm::distance(cameraOf(*over).position, cameraOf(*open).position), 1e-4) << "the wheel over the window";
  EXPECT_GT(glm::distance(cameraOf(*beside).position, cameraOf(*over).position), 0.2f) << "the wheel beside it";
}

}  // namespace
}  // namespace fp::e2e
