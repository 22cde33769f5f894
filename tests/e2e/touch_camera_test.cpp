// The touch camera in the running program: in the first lesson on a touch screen, one
// finger dragged right turns the view right (the trees move left on the screen), two
// fingers spread apart move the rig along the view and two fingers dragged the same way
// slide it sideways.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/core/math.h"
#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

Vec3 vec(const nlohmann::json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

bool greenish(const Color& c) { return c.g > 0.3f && c.g > c.r + 0.15f && c.g > c.b + 0.15f; }

// The mean column of the tree crowns (green pixels) in the upper half of the picture.
float greenColumn(const Image& img) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < img.height / 2; y += 2)
    for (int x = 0; x < img.width; x += 2)
      if (greenish(img.pixel(x, y))) {
        sum += x;
        ++n;
      }
  EXPECT_GT(n, 500) << "no trees in the picture";
  return n ? static_cast<float>(sum / n) : 0.f;
}

// One finger or two moved in steps of 0.02 s from `from` by `by` in total.
void drag(std::ostringstream& s, double t, int steps, std::vector<std::pair<Vec2, Vec2>> fingers) {
  for (size_t f = 0; f < fingers.size(); ++f)
    s << "at " << t << " touch down " << f << " " << fingers[f].first.x << " " << fingers[f].first.y << "\n";
  for (int i = 1; i <= steps; ++i)
    for (size_t f = 0; f < fingers.size(); ++f) {
      const Vec2 p = fingers[f].first + fingers[f].second * (static_cast<float>(i) / steps);
      s << "at " << t + 0.02 * i << " touch move " << f << " " << p.x << " " << p.y << "\n";
    }
  for (size_t f = fingers.size(); f-- > 0;) {
    const Vec2 p = fingers[f].first + fingers[f].second;
    s << "at " << t + 0.02 * (steps + 1) << " touch up " << f << " " << p.x << " " << p.y << "\n";
  }
}

TEST(TouchCameraRun, OneFingerTurnsTheViewAndTwoFingersMoveTheRig) {
  ProgramRun r;
  std::ostringstream s;
  s << "at 0.5 screenshot " << r.file("before.png").string() << "\n";
  s << "at 0.5 dump " << r.file("0.json").string() << "\n";
  drag(s, 0.6, 10, {{{640, 520}, {100, 0}}});  // above the lesson's speech bubble, in the sky
  s << "at 1.0 screenshot " << r.file("turned.png").string() << "\n";
  s << "at 1.0 dump " << r.file("1.json").string() << "\n";
  drag(s, 1.1, 10, {{{560, 520}, {-100, 0}}, {{720, 520}, {100, 0}}});  // apart
  s << "at 1.5 dump " << r.file("2.json").string() << "\n";
  drag(s, 1.6, 10, {{{560, 520}, {60, 0}}, {{720, 520}, {60, 0}}});  // both right
  s << "at 2.0 dump " << r.file("3.json").string() << "\nat 2.1 quit\n";
  const auto res = r.run({"--headless", "--device", "touch", "--fixed-dt", "0.02", "--scene", "lesson_intro",
                          "--input-script", r.write("touch.txt", s.str()).string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;

  std::vector<nlohmann::json> dumps;
  for (const char* name : {"0.json", "1.json", "2.json", "3.json"}) {
    auto d = r.readJson(name);
    ASSERT_TRUE(d) << name;
    dumps.push_back(*d);
  }
  const std::string cameraPath = "Mobile Rig/Heading/Pitch/Mobile Camera";
  auto camera = [&](size_t i) { return findNode(dumps[i], cameraPath); };
  auto rig = [&](size_t i) { return vec((*findNode(dumps[i], "Mobile Rig"))["position"]); };
  for (size_t i = 0; i < dumps.size(); ++i) ASSERT_NE(camera(i), nullptr) << i;
  EXPECT_EQ(dumps[0]["deviceMode"], "mobile");

  // 100 pixels to the right turn the view right; it stays level.
  const Vec3 r0 = vec((*camera(0))["rotation"]), r1 = vec((*camera(1))["rotation"]);
  const float turnedBy = std::remainder(r1.y - r0.y, 360.0f);
  EXPECT_GT(turnedBy, 5.0f);
  EXPECT_LT(turnedBy, 30.0f);
  EXPECT_NEAR(std::remainder(r1.x - r0.x, 360.0f), 0, 0.1);
  EXPECT_EQ(rig(1), rig(0)) << "one finger turns, it does not move";

  // Apart: along the turned view, which looks level.
  const Vec3 forward = quatFromEuler(r1) * kForward, right = quatFromEuler(r1) * kRight;
  const Vec3 pinched = rig(2) - rig(1);
  EXPECT_GT(glm::dot(pinched, forward), 0.5f);
  EXPECT_NEAR(glm::dot(pinched, right), 0, 1e-3);
  // Both right: the rig slides to the left, the scene follows the fingers.
  const Vec3 slid = rig(3) - rig(2);
  EXPECT_LT(glm::dot(slid, right), -0.5f);
  EXPECT_NEAR(glm::dot(slid, forward), 0, 1e-3);
  EXPECT_EQ(vec((*camera(3))["rotation"]), r1) << "two fingers do not turn";

  // The pictures: the trees stand further left once the view turned right.
  const auto before = loadImageFile(r.file("before.png")), turned = loadImageFile(r.file("turned.png"));
  ASSERT_TRUE(before && turned);
  const float shift = greenColumn(*turned) - greenColumn(*before);
  EXPECT_LT(shift, -60.0f) << "the trees did not move left";
}

}  // namespace
}  // namespace fp::e2e
