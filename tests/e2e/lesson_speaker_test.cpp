// The first lesson's speaker in the running program: the fox walks in from the side of
// the avenue to its place, turns to the learner and only then speaks. Dumps and pictures
// at its start, mid-walk and arrival, on the desktop and in the simulated headset.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

constexpr float kPlaceX = -0.1f, kPlaceZ = 0.5f;  // the fox's place at the avenue's near end

bool orange(const Color& c) { return c.r > 0.6f && c.g > 0.2f && c.g < 0.6f && c.b < 0.3f; }
bool bubbleWhite(const Color& c) { return c.r > 0.97f && c.g > 0.95f && c.b > 0.88f && c.b < 0.96f; }

int count(const Image& img, int x0, int y0, int x1, int y1, const std::function<bool(const Color&)>& hit) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) n += hit(img.pixel(x, y));
  return n;
}

float toPlace(const nlohmann::json& fox) {
  return std::hypot(fox["position"][0].get<float>() - kPlaceX, fox["position"][2].get<float>() - kPlaceZ);
}

struct SpeakerRun {
  ProgramRun r;
  RunResult res;
  SpeakerRun(const std::string& device, const std::string& size) {
    std::string s;
    for (const auto& [t, name] : {std::pair{0.1, "start"}, {2.0, "mid"}, {6.0, "end"}})
      s += "at " + std::to_string(t) + " dump " + r.file(std::string(name) + ".json").string() + "\nat " +
           std::to_string(t) + " screenshot " + r.file(std::string(name) + ".png").string() + "\n";
    s += "at 6.1 quit\n";
    res = r.run({"--headless", "--device", device, "--lang", "de", "--size", size, "--fixed-dt", "0.02", "--scene",
                 "lesson_intro", "--input-script", r.write("speaker.txt", s).string()});
  }
};

TEST(LessonSpeaker, TheFoxWalksToItsPlaceBeforeItsFirstLine) {
  SpeakerRun run("desktop", "640x360");
  ASSERT_EQ(run.res.exitCode, 0) << run.res.output;
  auto start = run.r.readJson("start.json"), mid = run.r.readJson("mid.json"), end = run.r.readJson("end.json");
  ASSERT_TRUE(start && mid && end);
  const auto *s = findNode(*start, "Fox"), *m = findNode(*mid, "Fox"), *e = findNode(*end, "Fox");
  ASSERT_TRUE(s && m && e);

  // At the start: on its way, with a path over the mesh, and the bubble empty.
  const auto& sa = (*s)["state"]["NavMeshAgent"];
  EXPECT_TRUE(sa["walking"].get<bool>()) << sa.dump();
  EXPECT_EQ(sa["pathStatus"], "Complete");
  EXPECT_FALSE(sa["corners"].empty());
  EXPECT_GT(sa["remainingDistance"].get<float>(), 4.0f);
  EXPECT_GT(toPlace(*s), 4.0f);
  EXPECT_EQ((*start)["lesson"]["text"], "");
  // Mid-walk: nearer, still walking, still silent.
  const auto& ma = (*m)["state"]["NavMeshAgent"];
  EXPECT_TRUE(ma["walking"].get<bool>());
  EXPECT_LT(ma["remainingDistance"].get<float>(), sa["remainingDistance"].get<float>() - 1.5f);
  EXPECT_GT(ma["remainingDistance"].get<float>(), 0.5f);
  EXPECT_LT(toPlace(*m), toPlace(*s) - 1.5f);
  EXPECT_EQ((*mid)["lesson"]["text"], "");
  EXPECT_EQ((*mid)["lesson"]["lineIndex"], -1);
  // Arrived: within the stopping distance, turned the way its place faces (to the
  // learner), and the first line shown.
  const auto& ea = (*e)["state"]["NavMeshAgent"];
  EXPECT_TRUE(ea["arrived"].get<bool>()) << ea.dump();
  EXPECT_LE(ea["remainingDistance"].get<float>(), 0.06f);
  EXPECT_LT(toPlace(*e), 0.1f);
  const float yaw = std::fmod((*e)["rotation"][1].get<float>() + 360.0f, 360.0f);
  EXPECT_NEAR(yaw, 187.0f, 1.0f);
  EXPECT_TRUE((*e)["state"]["Char3D"]["targetReached"].get<bool>());
  EXPECT_EQ((*end)["lesson"]["lineIndex"], 0);
  EXPECT_NE((*end)["lesson"]["text"].get<std::string>().find("Willkommen"), std::string::npos);
  for (auto& l : (*end)["log"]) EXPECT_NE(l["level"], "warning") << l["text"];
  // Its steps sound as it sets off; the greeting once it stands, with the first line.
  EXPECT_GE((*start)["audio"]["voicesStarted"].get<int>(), 1);
  EXPECT_EQ((*mid)["audio"]["voicesStarted"], (*start)["audio"]["voicesStarted"]);
  EXPECT_EQ((*end)["audio"]["voicesStarted"].get<int>(), (*mid)["audio"]["voicesStarted"].get<int>() + 1);

  // The pictures: the fox's orange on the left at the start, at its place in the middle of
  // the avenue at the end, with the bubble above it.
  std::string err;
  auto i0 = loadImageFile(run.r.file("start.png"), &err);
  auto i2 = loadImageFile(run.r.file("end.png"), &err);
  ASSERT_TRUE(i0 && i2) << err;
  const int placeX0 = 288, placeY0 = 210, placeX1 = 343, placeY1 = 270;  // where the fox stands at 640 x 360
  EXPECT_GT(count(*i0, 0, 200, 260, 300, orange), 40) << "coming in from the left";
  EXPECT_LT(count(*i0, placeX0, placeY0, placeX1, placeY1, orange), 5) << "not yet at its place";
  EXPECT_GT(count(*i2, placeX0, placeY0, placeX1, placeY1, orange), 40) << "the fox at its place";
  const auto* panel = findNode(*end, "Canvas/SpeechBubble/Panel");
  ASSERT_TRUE(panel);
  const auto& rect = (*panel)["state"]["RectTransform"]["screenRect"];
  const float bottomFromTop = 360 - rect[1].get<float>();
  EXPECT_LE(bottomFromTop, placeY0) << "the bubble stands above the fox, not over it";
  EXPECT_LT(rect[0].get<float>(), placeX0);
  EXPECT_GT(rect[0].get<float>() + rect[2].get<float>(), placeX1);
  EXPECT_GT(count(*i2, 0, 0, 640, placeY0, bubbleWhite), 5000) << "the bubble is on the picture";
}

TEST(LessonSpeaker, InTheHeadsetTheBubbleStandsAtTheFox) {
  SpeakerRun run("xr", "320x240");
  ASSERT_EQ(run.res.exitCode, 0) << run.res.output;
  auto mid = run.r.readJson("mid.json"), end = run.r.readJson("end.json");
  ASSERT_TRUE(mid && end);
  const auto* fox = findNode(*end, "Fox");
  const auto* bubble = findNode(*end, "Canvas/SpeechBubble");
  ASSERT_TRUE(fox && bubble);
  EXPECT_EQ((*mid)["lesson"]["lineIndex"], -1);
  EXPECT_EQ((*end)["lesson"]["lineIndex"], 0);
  EXPECT_LT(toPlace(*fox), 0.1f);
  // The bubble's foot is on the line of sight from the learner's eye to the fox's speech
  // pivot, in front of the trees.
  const auto* eye = findNode(*end, "XR Origin/Camera Offset/XR Camera");
  const auto* pivot = findNode(*end, "Fox/BubblePivot");
  ASSERT_TRUE(eye && pivot);
  auto vec = [](const nlohmann::json& n) {
    return glm::vec3(n["position"][0].get<float>(), n["position"][1].get<float>(), n["position"][2].get<float>());
  };
  const glm::vec3 toPivot = vec(*pivot) - vec(*eye), toBubble = vec(*bubble) - vec(*eye);
  EXPECT_GT(glm::dot(glm::normalize(toPivot), glm::normalize(toBubble)), 0.9999f) << "where the learner sees the fox's head";
  EXPECT_LT(glm::length(toBubble), glm::length(toPivot)) << "nearer than the fox";
  std::string err;
  auto img = loadImageFile(run.r.file("end.png"), &err);
  ASSERT_TRUE(img) << err;
  EXPECT_GT(count(*img, 0, 0, img->width, img->height, bubbleWhite), 300) << "the bubble is in the eye's picture";
  EXPECT_GT(count(*img, 0, img->height / 2, img->width, img->height, orange), 20) << "and the fox below it";
}

}  // namespace
}  // namespace fp::e2e
