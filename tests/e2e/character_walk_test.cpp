// A 3D speaker in the running program: the first lesson's first step sends a figure to a
// waypoint; the dump shows it on the way and then standing exactly there, with no
// warning about the characters on the way.
#include <gtest/gtest.h>

#include "platform/core/assets.h"
#include "platform/core/scene_file_read.h"
#include "platform/core/source_dir.h"
#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

nlohmann::json introWithWalkingFigure() {
  // With the frame it stands in merged in: the copy is run from a folder of its own.
  std::string error;
  auto scene = readSceneFile(sourceDir() / "content/scenes/lesson_intro.scene.json", sourceDir() / "content/scenes", &error);
  if (!scene) {
    ADD_FAILURE() << error;
    return {};
  }
  nlohmann::json& nodes = (*scene)["nodes"];
  nodes.push_back({{"id", "walker"},
                   {"name", "Walker"},
                   {"position", {-2.5, 0.4, 2}},
                   {"scale", {0.4, 0.8, 0.4}},
                   {"components",
                    {{{"type", "MeshRenderer"}, {"mesh", "mesh:cube"}, {"materials", {"material:Default"}}},
                     {{"type", "Char3D"}, {"CharacterMovementSpeed", 1}, {"speechPivot", "#walkerPivot"}}}},
                   {"children", {{{"id", "walkerPivot"}, {"name", "Pivot"}, {"position", {0, 1.2, 0}}}}}});
  nodes.push_back({{"id", "walkerGoal"},
                   {"name", "WalkerGoal"},
                   {"position", {0.5, 0.4, 2}},
                   {"components", {{{"type", "WayPoint"}, {"LookAt", false}, {"gizmoSize", 0.3}}}}});
  for (auto& n : nodes)
    if (n.value("name", "") == "Lesson_Intro")
      for (auto& step : n["children"])
        if (step.value("name", "") == "Step01")
          step["components"][0]["dialogue"]["OnDialogStart"] = {{{"target", "#walker/Char3D"}, {"op", "MoveTo"}, {"arg", "#walkerGoal"}}};
  return *scene;
}

TEST(CharacterWalk, TheFirstStepSendsTheFigureToItsWaypoint) {
  ProgramRun r;
  const auto scene = r.write("walk.scene.json", introWithWalkingFigure().dump(1));
  const std::string script = "at 1.0 dump " + r.file("mid.json").string() + "\nat 1.0 screenshot " +
                             r.file("mid.png").string() + "\nat 4.0 dump " + r.file("end.json").string() +
                             "\nat 4.0 screenshot " + r.file("end.png").string() + "\nat 4.1 quit\n";
  const auto file = r.write("walk.txt", script);
  const auto res = r.run({"--headless", "--device", "desktop", "--fixed-dt", "0.02", "--lang", "de", "--scene",
                          scene.string(), "--input-script", file.string()});
  ASSERT_EQ(res.exitCode, 0) << res.output;
  auto mid = r.readJson("mid.json");
  auto end = r.readJson("end.json");
  ASSERT_TRUE(mid && end);
  const auto* m = findNode(*mid, "Walker");
  const auto* e = findNode(*end, "Walker");
  ASSERT_TRUE(m && e);
  const float midX = (*m)["position"][0].get<float>();
  EXPECT_GT(midX, -2.4f) << "on its way";
  EXPECT_LT(midX, 0.4f);
  EXPECT_NEAR((*e)["position"][0].get<float>(), 0.5f, 1e-4f) << "exactly at the waypoint";
  EXPECT_FALSE(logHas(*end, "Char3D")) << "no warning from the walk";
}

}  // namespace
}  // namespace fp::e2e
