// The kill loop: a child saves the scene into all nine slots in turn and writes a
// preference after each save, while the parent kills it with SIGKILL at moments drawn at
// random. After every kill the store opens, every save the child reported done is there
// whole, and no slot holds a half text. FP_KILL_TRIALS sets the number of trials
// (scripts/killloop.sh runs 1,000).
#include <unistd.h>

#include <cmath>
#include <iostream>

#include <gtest/gtest.h>

#include "objects/save_records.h"
#include "platform/core/prefs.h"
#include "tests/objects/objects_test_support.h"
#include "tests/support/kill_trials.h"
#include "tests/support/temp_folder.h"

namespace fp::test {
namespace {

constexpr int kSlots = 9;
constexpr int kObjects = 30;
// Each trial numbers its saves from trial * kPerTrial, so a text left by an earlier trial
// is told apart from this one's (small enough to stay exact in a float position).
constexpr int kPerTrial = 10000;

TEST(KillLoop, EverySaveReportedDoneIsThereWholeAfterAKill) {
  TempFolder folder;
  const auto file = folder / "prefs.db";
  ObjectsWorld ow;
  std::vector<Node*> boxes;
  for (int i = 0; i < kObjects; ++i) boxes.push_back(ow.place("Box", {static_cast<float>(i), 0.5f, 0}));
  ow.tw.step(1);

  KillTrialOptions o;
  o.trials = killTrialsFromEnvironment(50);
  o.warmupReports = kSlots;  // every slot is written in this trial before the kill can come
  int trial = 0;
  int losses = 0;
  const KillTrialFigures figures = runMarkedKillTrials(
      o,
      [&](KillTrialChild& child) {
        ow.tw->setPrefs(std::make_unique<PreferenceStore>(file, ow.tw.log()));
        for (int i = 0;; ++i) {
          const int seq = trial * kPerTrial + i;
          boxes[0]->setPosition({static_cast<float>(seq), 9, 0});
          child.inside(true);
          if (!ow.manager().SaveAs(i % kSlots)) ::_exit(2);
          if (!ow.world().prefs()->setInt("kill_loop_last_save", seq)) ::_exit(2);
          child.inside(false);
          child.report(i);
        }
      },
      [&](int last) {
        Log log;
        log.setEcho(false);
        PreferenceStore prefs(file, log);
        ASSERT_TRUE(prefs.ok());
        const int base = trial * kPerTrial;
        for (int slot = 0; slot < kSlots; ++slot) {
          std::string error;
          auto parsed = parseScene(prefs.getString("save_" + std::to_string(slot)), &error);
          ASSERT_TRUE(parsed) << "slot " << slot << " holds a half text: " << error;
          ASSERT_EQ(parsed->scene.objects.size(), static_cast<size_t>(kObjects)) << "slot " << slot;
          // The newest save of this slot that was reported done.
          int reported = last - ((last - slot) % kSlots + kSlots) % kSlots;
          const int stored = static_cast<int>(std::lround(parsed->scene.objects[0].position.x));
          if (stored < base + reported) ++losses;
          EXPECT_GE(stored, base + reported) << "slot " << slot << " lost the save reported done";
          EXPECT_LE(stored, base + last + 1) << "slot " << slot << " holds a save never started";
        }
        EXPECT_GE(prefs.getInt("kill_loop_last_save", -1), base + last);
        ++trial;
      });
  EXPECT_EQ(figures.killed, o.trials);
  EXPECT_EQ(losses, 0);
  std::cout << "kill loop: " << figures.killed << " trials killed at work, " << figures.killedInsideAWrite
            << " of them inside a write, " << losses << " saves lost\n";
  ::testing::Test::RecordProperty("killedInsideAWrite", figures.killedInsideAWrite);
}

}  // namespace
}  // namespace fp::test
