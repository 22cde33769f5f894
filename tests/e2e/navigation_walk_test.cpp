// A walk over the navigation mesh as the program runs it: the scene bakes its ground, the
// walker goes round a wall to its destination, and the picture from above shows it there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "platform/render/png.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

// Seen from straight above (the top of the picture is +z): the ground, a wall across the
// middle on the obstacle layer, and an orange walker sent from z = -6 to z = +6.
const char* kScene = R"({"name": "navwalk", "nodes": [
  {"id": "sun", "name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.0}]},
  {"id": "eye", "name": "Eye", "tag": "MainCamera", "position": [0, 22, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera", "clearFlags": "solidColor", "backgroundColor": [0.3, 0.3, 0.3, 1], "farClipPlane": 100}]},
  {"id": "ground", "name": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [
    {"type": "MeshRenderer", "mesh": "mesh:cube", "materials": ["material:Default"]}, {"type": "BoxCollider"}]},
  {"id": "wall", "name": "Wall", "layer": 9, "position": [0, 1, 0], "scale": [6, 2, 1], "components": [
    {"type": "MeshRenderer", "mesh": "mesh:cube", "materials": ["material:Bark"]}, {"type": "BoxCollider"}]},
  {"id": "walker", "name": "Walker", "position": [0.2, 0.5, -6], "scale": [0.6, 1, 0.6], "components": [
    {"type": "MeshRenderer", "mesh": "mesh:cube", "materials": ["material:FoxOrange"]},
    {"type": "NavMeshAgent", "radius": 0.3, "baseOffset": 0.5, "speed": 3}]},
  {"id": "navigation", "name": "Navigation", "components": [
    {"type": "NavMeshSurface", "obstacleLayers": [9], "agentRadius": 0.3}]},
  {"id": "go", "name": "Go", "components": [{"type": "OnEnableEvent",
    "StartEvent": [{"target": "#walker/NavMeshAgent", "op": "SetDestination", "arg": [0, 0, 6]}]}]}
]})";

bool orange(const Color& c) { return c.r > 0.6f && c.g > 0.2f && c.g < 0.6f && c.b < 0.3f; }

TEST(NavigationWalk, WalkerGoesRoundTheWallAndArrives) {
  ProgramRun r;
  const auto scene = r.write("navwalk.scene.json", kScene);
  std::ostringstream script;
  for (int i = 1; i <= 24; ++i) script << "at " << i * 0.25 << " dump " << r.file("d" + std::to_string(i) + ".json").string() << "\n";
  script << "at 6.2 screenshot " << r.file("end.png").string() << "\n";
  const auto res = r.run({"--headless", "--scene", scene.string(), "--device", "desktop", "--size", "320x320",
                          "--fixed-dt", "0.0166", "--frames", "390", "--input-script",
                          r.write("walk.txt", script.str()).string(), "--dump-state", r.file("out.json").string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;

  // Every sampled position is outside the wall (x in -3..3, z in -0.5..0.5).
  float widest = 0;
  for (int i = 1; i <= 24; ++i) {
    auto d = r.readJson("d" + std::to_string(i) + ".json");
    ASSERT_TRUE(d) << i;
    const auto* w = findNode(*d, "Walker");
    ASSERT_TRUE(w);
    const float x = (*w)["position"][0].get<float>(), z = (*w)["position"][2].get<float>();
    EXPECT_FALSE(x > -3 && x < 3 && z > -0.5f && z < 0.5f) << "inside the wall at " << x << ", " << z;
    widest = std::max(widest, std::abs(x));
  }
  EXPECT_GE(widest, 3.0f);

  auto dump = r.readJson("out.json");
  ASSERT_TRUE(dump);
  EXPECT_TRUE(logHas(*dump, "navigation mesh baked"));
  const auto* w = findNode(*dump, "Walker");
  ASSERT_TRUE(w);
  const auto& agent = (*w)["state"]["NavMeshAgent"];
  EXPECT_TRUE(agent["arrived"].get<bool>()) << agent.dump();
  EXPECT_TRUE(agent["onNavMesh"].get<bool>());
  EXPECT_EQ(agent["pathStatus"], "Complete");
  EXPECT_NEAR((*w)["position"][2].get<float>(), 6.0f, 0.05f);
  EXPECT_NEAR((*w)["position"][0].get<float>(), 0.0f, 0.05f);

  // In the picture the walker stands above the wall (at +z), none of it below.
  std::string err;
  auto img = loadImageFile(r.file("end.png"), &err);
  ASSERT_TRUE(img) << err;
  int top = 0, bottom = 0;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x)
      if (orange(img->pixel(x, y))) ++(y < img->height / 2 ? top : bottom);
  EXPECT_GT(top, 20);
  EXPECT_EQ(bottom, 0);
}

}  // namespace
}  // namespace fp::e2e
