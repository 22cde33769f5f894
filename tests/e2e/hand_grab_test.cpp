// The lever and the ball beside the viewer in the simulated headset, end to end: the
// right hand's ray rests on the lever's handle, the grip takes it, and the hand rising
// five centimetres a frame pulls it to its top, where its lamp lights once however long
// the hand stays up; the same ray and grip carry the ball off its stand.
//
// Where the hand must be is read from the program: a first run moves the right hand
// along each axis of its room to learn how room positions map to the world, and dumps
// where the handle and the ball stand. The hand is never turned: it is moved so that its
// target lies on its unturned ray.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/math.h"
#include "platform/render/png.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/xr_script.h"

namespace fp::e2e {
namespace {

using Json = nlohmann::json;

const char* const kRight = "XR Origin/RightHand Controller";
const char* const kHandle = "Hand Grabbing/Lever/Lever Handle";
const char* const kLamp = "Hand Grabbing/Lever/Lamp";
const char* const kBar = "Hand Grabbing/Lever/Bar";
const char* const kBall = "Hand Grabbing/Ball";
const glm::vec3 kRest(0.2f, 1.1f, 0.3f);
constexpr float kProbe = 0.1f;
// The head looks down and to the right, where the lever and the ball stand.
const char* const kHead = "xr head POS(0,1.6,0) ROT(15,60,0)";

glm::vec3 vec(const Json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }
glm::vec3 worldPosition(const Json& node) { return vec(node["position"]); }
glm::vec3 worldForward(const Json& node) { return quatFromEuler(vec(node["rotation"])) * kForward; }
std::string rightAt(double t, glm::vec3 p) {
  std::ostringstream s;
  s << "xr right POS(" << p.x << "," << p.y << "," << p.z << ") ROT(0,0,0)";
  return at(t, s.str());
}

int logCount(const Json& dump, const std::string& text) {
  int n = 0;
  for (const auto& l : dump["log"]) n += l.dump().find(text) != std::string::npos;
  return n;
}

bool lampGreen(const Color& c) { return c.g > 0.8f && c.r < 0.4f && c.b < 0.5f; }
bool barOrange(const Color& c) { return c.r > 0.7f && c.g > 0.35f && c.g < 0.75f && c.b < 0.25f; }

template <class F>
int count(const Image& img, F&& is) {
  int n = 0;
  for (int y = 0; y < img.height; y += 2)
    for (int x = 0; x < img.width; x += 2) n += is(img.pixel(x, y));
  return n;
}

struct XrRun {
  ProgramRun r;
  RunResult result;
  void go(const std::string& script, double quitAt) {
    const auto file = r.write("s.txt", at(0.02, kHead) + script + at(quitAt, "quit"));
    result = r.run({"--headless", "--device", "xr", "--fixed-dt", "0.02", "--frames", "600", "--scene", "objects_demo",
                    "--input-script", file.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
  }
  std::string dumpAt(double t, const std::string& name) const { return at(t, "dump " + r.file(name).string()); }
  std::string shotAt(double t, const std::string& name) const { return at(t, "screenshot " + r.file(name).string()); }
  Json dump(const std::string& name) const {
    auto d = r.readJson(name);
    EXPECT_TRUE(d) << "no dump " << name << "\n" << result.output;
    return d ? *d : Json::object();
  }
  const Json& node(const Json& dump, const char* path) const {
    static const Json none = Json::object();
    const Json* n = findNode(dump, path);
    EXPECT_NE(n, nullptr) << path;
    return n ? *n : none;
  }
};

TEST(HandGrab, TheRightRayPullsTheLeverToItsTopItsLampLightsOnceAndTheBallIsCarried) {
  // 1. How the right hand's room maps to the world, and where the lever and ball stand.
  XrRun probe;
  {
    std::string s = rightAt(0.05, kRest) + probe.dumpAt(0.3, "rest.json") + probe.shotAt(0.3, "before.png");
    for (int axis = 0; axis < 3; ++axis) {
      glm::vec3 p = kRest;
      p[axis] += kProbe;
      s += rightAt(0.35 + 0.1 * axis, p) + probe.dumpAt(0.4 + 0.1 * axis, "axis" + std::to_string(axis) + ".json");
    }
    probe.go(s, 0.7);
  }
  const Json rest = probe.dump("rest.json");
  const glm::vec3 r0 = worldPosition(probe.node(rest, kRight));
  const glm::vec3 rayDir = worldForward(probe.node(rest, kRight));
  glm::mat3 roomToWorld;
  for (int axis = 0; axis < 3; ++axis) {
    const Json moved = probe.dump("axis" + std::to_string(axis) + ".json");
    roomToWorld[axis] = (worldPosition(probe.node(moved, kRight)) - r0) / kProbe;
  }
  ASSERT_GT(std::abs(glm::determinant(roomToWorld)), 1e-4f);
  const glm::mat3 worldToRoom = glm::inverse(roomToWorld);
  const auto rightTo = [&](glm::vec3 world) { return kRest + worldToRoom * (world - r0); };
  const Json& handle0 = probe.node(rest, kHandle);
  const glm::vec3 handleAt = worldPosition(handle0);
  const float startY = handle0["state"]["LimitRigidbodyMovement"]["StartY"].get<float>();
  EXPECT_FALSE(probe.node(rest, kLamp)["activeSelf"].get<bool>());
  EXPECT_EQ(handle0["state"]["LimitRigidbodyMovement"]["timesReached"], 0);

  // 2. The ray on the handle, the grip held past its hold time, then the hand rises 5 cm
  // a frame for 24 frames (1.2 m, twice the lever's travel) and stays up for a second.
  const glm::vec3 grabAt = rightTo(handleAt - 1.0f * rayDir);
  const double kFrame = 0.02, kGrip = 0.3, kRise = kGrip + 0.7, kTop = kRise + 25 * kFrame + 1.0;
  XrRun pull;
  std::string s = rightAt(0.05, grabAt) + at(kGrip, "xr right press grip") + pull.dumpAt(kRise - 0.05, "taken.json");
  for (int k = 1; k <= 24; ++k) s += rightAt(kRise + k * kFrame + 0.01, grabAt + glm::vec3(0, 0.05f * k, 0));
  s += pull.dumpAt(kTop, "top.json") + pull.shotAt(kTop, "top.png");
  const double kLetGo = kTop + 0.1, kLetGone = kLetGo + 0.2;
  s += at(kLetGo, "xr right release grip") + pull.dumpAt(kLetGone, "released.json");

  // 3. The ray on the ball, the grip, and the hand moved; then let go.
  const glm::vec3 ballAt = worldPosition(probe.node(rest, kBall));
  const glm::vec3 ballGrab = rightTo(ballAt - 0.95f * rayDir), carry(-0.3f, 0.3f, 0.1f);
  const double kAim = kLetGone + 0.1, kTake = kAim + 0.1, kMove = kTake + 0.7, kCarried = kMove + 0.2;
  s += rightAt(kAim, ballGrab) + at(kTake, "xr right press grip") + rightAt(kMove, ballGrab + carry) +
       pull.dumpAt(kCarried, "carried.json") + at(kCarried + 0.05, "xr right release grip") +
       pull.dumpAt(kCarried + 0.2, "dropped.json");
  pull.go(s, kCarried + 0.3);

  const Json taken = pull.dump("taken.json");
  EXPECT_EQ(pull.node(taken, kHandle)["state"]["LimitRigidbodyMovement"]["isUpdating"], true) << "the grip took the handle";

  const Json top = pull.dump("top.json");
  const Json& lever = pull.node(top, kHandle)["state"]["LimitRigidbodyMovement"];
  EXPECT_EQ(lever["timesReached"], 1) << "held at the top for a second, it fired once";
  EXPECT_EQ(lever["fired"], true);
  EXPECT_EQ(logCount(top, "reached its top"), 1) << top["log"].dump();
  EXPECT_TRUE(pull.node(top, kLamp)["activeSelf"].get<bool>()) << "the lamp lights";
  const glm::vec3 handleTop = worldPosition(pull.node(top, kHandle));
  EXPECT_NEAR(handleTop.y, startY + 0.6f, 1e-3f) << "stopped at its top, though the hand rose twice as far";
  EXPECT_NEAR(handleTop.x, handleAt.x, 1e-4f);
  EXPECT_NEAR(handleTop.z, handleAt.z, 1e-4f);
  EXPECT_NEAR(vec(pull.node(top, kBar)["scale"]).y, handleTop.y / startY, 1e-3f) << "the bar reaches the handle";

  const Json released = pull.dump("released.json");
  const Json& leverAfter = pull.node(released, kHandle)["state"]["LimitRigidbodyMovement"];
  EXPECT_EQ(leverAfter["isUpdating"], false);
  EXPECT_EQ(leverAfter["fired"], false) << "let go, it can be pulled again";
  EXPECT_EQ(leverAfter["timesReached"], 1);

  const Json carried = pull.dump("carried.json");
  const auto* hands = findNode(carried, "Hand Grabbing");
  ASSERT_NE(hands, nullptr);
  EXPECT_EQ((*hands)["state"]["TakeWithHands"]["heldInRightHand"], kBall);
  const glm::vec3 ballCarried = worldPosition(pull.node(carried, kBall));
  EXPECT_LT(glm::distance(ballCarried, ballAt + roomToWorld * carry), 0.02f) << "the ball moved with the hand";
  const Json dropped = pull.dump("dropped.json");
  EXPECT_TRUE(pull.node(dropped, "Hand Grabbing")["state"]["TakeWithHands"]["heldInRightHand"].is_null());
  EXPECT_FALSE(logHas(dropped, "TakeWithHands")) << dropped["log"].dump();

  // 4. The picture: the lamp was dark and lights now; the bar grew with the pull.
  const auto before = loadImageFile(probe.r.file("before.png"));
  const auto after = loadImageFile(pull.r.file("top.png"));
  ASSERT_TRUE(before && after);
  EXPECT_LT(count(*before, lampGreen), 5);
  EXPECT_GT(count(*after, lampGreen), 150);
  const int barBefore = count(*before, barOrange), barAfter = count(*after, barOrange);
  EXPECT_GT(barBefore, 50);
  EXPECT_GT(barAfter, barBefore * 13 / 10);
}

}  // namespace
}  // namespace fp::e2e
