// A learner on the desktop takes the pen for lines in space from the inventory, draws a
// line with the mouse and saves it in slot 2; the next run loads slot 2 and the same line
// is there.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/run_program.h"

namespace fp::e2e {
namespace {

const std::string kSlots = "Windows/Save Window/Content/Panel/Slots/";

// The points of every placed line in a dump.
std::vector<nlohmann::json> linePoints(const nlohmann::json& dump) {
  // Each level is tested before it is indexed, because operator[] on a const json must not be
  // given a missing key. A dump without lines gives an empty list.
  std::vector<nlohmann::json> out;
  for (const auto& n : dump["nodes"])
    if (n.contains("state") && n["state"].contains("Line3D") && n["state"]["Line3D"].contains("points"))
      out.push_back(n["state"]["Line3D"]["points"]);
  return out;
}

TEST(DrawFromInventory, ALineDrawnWithThePenFromTheInventoryComesBackFromSlot2) {
  ProgramRun r;
  const std::vector<std::string> common = {"--headless", "--device", "desktop", "--fixed-dt", "0.02", "--scene",
                                           "objects_demo", "--lang", "de"};
  // Works on a copy of the common arguments, so one run's script does not carry over to the next.
  // A bad exit code is recorded but does not end the test; missing dumps do, at the ASSERTs
  // further down.
  auto run = [&](const std::string& name, const std::string& script) {
    auto args = common;
    args.insert(args.end(), {"--input-script", r.write(name, script).string()});
    const auto res = r.run(args);
    EXPECT_EQ(res.exitCode, 0) << res.output;
  };
  std::ostringstream s;
  s << "at 0.3 key down x\nat 0.35 key up x\n"
    << "at 0.7 click Windows/Inventory Window/Grid/Folder Draw3DTool\n"
    << "at 0.9 dump " << r.file("held.json").string() << "\n"
    << "at 1.0 mouse move 480 380\nat 1.1 mouse down left\n";
  // A sweep to the right and up, one step every two frames.
  for (int i = 1; i <= 30; ++i)
    s << "at " << 1.1 + 0.04 * i << " mouse move " << 480 + 10 * i << " " << 380 + 3 * i << "\n";
  // The last step, i = 30, puts the mouse at 780 470 at 2.3, so the release at 2.5 ends a complete
  // sweep. The dump at 2.7 comes before the save and is the reference for the reloaded line.
  s << "at 2.5 mouse up left\nat 2.7 screenshot " << r.file("drawn.png").string() << "\nat 2.7 dump "
    << r.file("drawn.json").string() << "\n"
    << "at 2.8 key down Escape\nat 2.85 key up Escape\n"
    << "at 3.0 key down F1\nat 3.05 key up F1\nat 3.5 click " << kSlots << "Slot2/SaveButton\n"
    << "at 4.0 dump " << r.file("saved.json").string() << "\nat 4.1 quit\n";
  run("draw.txt", s.str());
  const auto held = r.readJson("held.json"), drawn = r.readJson("drawn.json"), saved = r.readJson("saved.json");
  ASSERT_TRUE(held && drawn && saved);
  EXPECT_TRUE(logHas(*held, "Draw3DTool") || findNode(*held, "Desktop Rig") != nullptr);
  const auto lines = linePoints(*drawn);
  ASSERT_EQ(lines.size(), 1u) << "one line drawn";
  ASSERT_GE(lines[0].size(), 5u) << lines[0].dump();
  const std::string stored = (*saved)["preferences"].value("save_2", std::string());
  // With exceptions off, bad text gives a discarded value instead of a throw. A missing save_2
  // ends there too, since an empty string is not valid JSON.
  const auto text = nlohmann::json::parse(stored, nullptr, false);
  ASSERT_FALSE(text.is_discarded()) << stored.substr(0, 300);
  // dump() writes no spaces, so the search does not depend on how the stored text was laid out.
  EXPECT_NE(text.dump().find("\"geometryType\":7"), std::string::npos) << "the slot holds a line: " << stored.substr(0, 300);

  // This script has no drawing input: the line has to come from the slot the first run filled.
  run("load.txt", "at 1.0 key down F1\nat 1.05 key up F1\nat 1.5 click " + kSlots +
                      "Slot2/LoadButton\nat 3.0 dump " + r.file("loaded.json").string() + "\nat 3.0 screenshot " +
                      r.file("loaded.png").string() + "\nat 3.1 quit\n");
  const auto loaded = r.readJson("loaded.json");
  ASSERT_TRUE(loaded);
  const auto back = linePoints(*loaded);
  ASSERT_EQ(back.size(), 1u) << "the line is back";
  // Has to stop on a mismatch, since the loop below uses one index for both lists.
  ASSERT_EQ(back[0].size(), lines[0].size());
  for (size_t i = 0; i < back[0].size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[0][i][k].get<float>(), lines[0][i][k].get<float>(), 1e-3f) << i;
}

}  // namespace
}  // namespace fp::e2e
