// Saving a slot in one run of the program and loading it in the next: the learner's
// objects come back as they were, through the demo scene's spawn buttons and slot keys.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

// Objects by kind, each kind's list in scene order.
std::map<std::string, std::vector<nlohmann::json>> byKind(const nlohmann::json& dump) {
  std::map<std::string, std::vector<nlohmann::json>> out;
  for (const auto& o : dump["objectsInScene"]) out[o["kind"].get<std::string>()].push_back(o);
  return out;
}

double distance(const nlohmann::json& a, const nlohmann::json& b) {
  double d = 0;
  for (int i = 0; i < 3; ++i) d += (a[i].get<double>() - b[i].get<double>()) * (a[i].get<double>() - b[i].get<double>());
  return std::sqrt(d);
}

TEST(Slots, ObjectsSavedInOneRunComeBackInTheNext) {
  ProgramRun r;
  const std::vector<std::string> common = {"--headless", "--size", "640x360", "--device", "desktop", "--fixed-dt", "0.02",
                                           "--scene", "objects_demo"};
  std::ostringstream first;
  first << "at 1.0 click SpawnBox\n"
           "at 1.4 click SpawnCylinder\n"
           "at 1.8 click SpawnPyramid\n"
           "at 4.0 key down F5\n"  // the objects have landed by now
           "at 4.1 key up F5\n"
           "at 4.3 dump " << r.file("saved.json").string() << "\n"
        << "at 4.4 quit\n";
  auto args = common;
  args.insert(args.end(), {"--input-script", r.write("first.txt", first.str()).string()});
  auto res = r.run(args);
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto saved = r.readJson("saved.json");
  ASSERT_TRUE(saved);
  // The scene's three placed solids and the three spawned ones.
  const auto savedKinds = byKind(*saved);
  ASSERT_EQ((*saved)["objectsInScene"].size(), 6u) << saved->dump();
  for (const char* k : {"Box", "Cylinder", "Pyramid"}) EXPECT_EQ(savedKinds.at(k).size(), 2u) << k;
  const auto slot = nlohmann::json::parse((*saved)["preferences"].value("save_0", std::string("{}")));
  EXPECT_EQ(slot["objects"].size(), 6u);

  std::ostringstream second;
  second << "at 0.5 dump " << r.file("before.json").string() << "\n"
         << "at 1.0 key down F9\n"
            "at 1.1 key up F9\n"
            "at 3.0 dump " << r.file("loaded.json").string() << "\n"
         << "at 3.1 quit\n";
  args = common;
  args.insert(args.end(), {"--input-script", r.write("second.txt", second.str()).string()});
  res = r.run(args);
  ASSERT_EQ(res.exitCode, 0) << res.output;
  const auto before = r.readJson("before.json");
  const auto loaded = r.readJson("loaded.json");
  ASSERT_TRUE(before && loaded);
  EXPECT_EQ((*before)["objectsInScene"].size(), 3u);  // a fresh start: only the placed ones
  EXPECT_TRUE(logHas(*loaded, "LoadFrom 0: 6 of 6 objects loaded")) << (*loaded)["log"].dump();
  const auto loadedKinds = byKind(*loaded);
  ASSERT_EQ((*loaded)["objectsInScene"].size(), 6u);
  for (const auto& [kind, list] : savedKinds) {
    ASSERT_EQ(loadedKinds.count(kind), 1u) << kind;
    const auto& back = loadedKinds.at(kind);
    ASSERT_EQ(back.size(), list.size()) << kind;
    for (size_t i = 0; i < list.size(); ++i) {
      SCOPED_TRACE(kind + " " + std::to_string(i));
      EXPECT_LT(distance(back[i]["position"], list[i]["position"]), 0.02);
      EXPECT_LT(distance(back[i]["scale"], list[i]["scale"]), 1e-4);
      EXPECT_EQ(back[i]["color"], list[i]["color"]);
      EXPECT_EQ(back[i]["useGravity"], list[i]["useGravity"]);
      EXPECT_EQ(back[i]["isLocked"], list[i]["isLocked"]);
      double dot = 0;
      for (int k = 0; k < 4; ++k) dot += back[i]["quaternion"][k].get<double>() * list[i]["quaternion"][k].get<double>();
      EXPECT_GT(std::abs(dot), 0.9999);  // the same turn
    }
  }
  // The fade is over and its screen hidden again.
  const auto* fade = findNode(*loaded, "Fade Canvas/FadeScreen");
  ASSERT_NE(fade, nullptr);
  EXPECT_FALSE((*fade)["active"].get<bool>());
}

}  // namespace
}  // namespace fp::e2e
