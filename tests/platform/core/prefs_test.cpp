#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "tests/support/kill_trials.h"

namespace fp {
namespace {

class Prefs : public ::testing::Test {
 protected:
  void SetUp() override {
    log.setEcho(false);
    dir = std::filesystem::temp_directory_path() / ("fp_prefs_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  Log log;
  std::filesystem::path dir;
};

TEST_F(Prefs, KindsDefaultsAndReopen) {
  {
    PreferenceStore p(dir / "prefs.db", log);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.getInt("myProgress"), 0);
    EXPECT_EQ(p.getFloat("pLineWidth", 1.5f), 1.5f);
    EXPECT_EQ(p.getString("save_3"), "");
    p.setInt("myProgress", 4);
    p.setFloat("pLineWidth", 0.25f);
    p.setString("save_3", "{\"x\":\"ä'\\\"; DROP TABLE prefs;--\"}");
    p.setInt("myProgress", 5);  // overwrite
  }
  PreferenceStore p(dir / "prefs.db", log);
  EXPECT_EQ(p.getInt("myProgress"), 5);
  EXPECT_FLOAT_EQ(p.getFloat("pLineWidth"), 0.25f);
  EXPECT_EQ(p.getString("save_3"), "{\"x\":\"ä'\\\"; DROP TABLE prefs;--\"}");
  EXPECT_TRUE(p.hasKey("save_3"));
  EXPECT_TRUE(p.deleteKey("save_3"));
  EXPECT_FALSE(p.hasKey("save_3"));
  EXPECT_EQ(p.dumpAll().size(), 2u);
}

TEST_F(Prefs, WrongKindGivesDefaultWithWarningAndKeepsValue) {
  PreferenceStore p(dir / "prefs.db", log);
  p.setString("languageChoice", "German");
  EXPECT_EQ(p.getInt("languageChoice", 1), 1);
  EXPECT_TRUE(log.contains("'languageChoice' is not stored as int"));
  EXPECT_EQ(p.getString("languageChoice"), "German");  // not overwritten by the read
}

TEST_F(Prefs, ManyWritesAreAllOrNothing) {
  PreferenceStore p(dir / "prefs.db", log);
  ASSERT_TRUE(p.setMany({{"a", 1}, {"b", 2.5f}, {"c", std::string("x")}}));
  EXPECT_EQ(p.getInt("a"), 1);
  EXPECT_FLOAT_EQ(p.getFloat("b"), 2.5f);
  EXPECT_EQ(p.getString("c"), "x");
}

TEST_F(Prefs, UnopenableStoreWarnsAndGivesDefaults) {
  std::filesystem::create_directories(dir / "adir.db");  // a folder where the file should be
  PreferenceStore p(dir / "adir.db", log);
  EXPECT_FALSE(p.ok());
  EXPECT_EQ(p.getInt("x", 3), 3);
  EXPECT_FALSE(p.setInt("x", 1));
  EXPECT_TRUE(log.contains("Preferences"));
}

// SQLite would keep NaN as NULL (read back as 0) and infinity as a number no setting
// means: such a float is refused, loudly, and the value stored before stays.
TEST_F(Prefs, NonFiniteFloatsAreRefusedAndTheStoredValueStays) {
  PreferenceStore p(dir / "prefs.db", log);
  ASSERT_TRUE(p.setFloat("pLineWidth", 1.5f));
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    log.clear();
    EXPECT_FALSE(p.setFloat("pLineWidth", bad)) << bad;
    EXPECT_TRUE(log.contains("'pLineWidth' not saved")) << bad;
    EXPECT_TRUE(log.contains("is not a finite number")) << bad;
    EXPECT_FLOAT_EQ(p.getFloat("pLineWidth"), 1.5f) << bad;
    EXPECT_FALSE(p.setMany({{"a", 1}, {"b", bad}})) << bad;
    EXPECT_FALSE(p.hasKey("a")) << "a refused float stops the whole batch: " << bad;
  }
}

// A store whose table went away under it (another program, a damaged file) cannot
// prepare its statements: writes and deletes fail and the log says why.
TEST_F(Prefs, StatementsThatCannotBePreparedFailWithTheReason) {
  PreferenceStore p(dir / "prefs.db", log);
  ASSERT_TRUE(p.setInt("x", 1));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "DROP TABLE prefs", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // The first write finds the table gone as it runs; from then on the statements cannot
  // even be prepared. Each failed write says why.
  for (int v : {2, 3, 4}) EXPECT_FALSE(p.setInt("x", v));
  EXPECT_EQ(log.count("'x' not saved: no such table: prefs"), 3u);
  EXPECT_FALSE(p.deleteKey("x"));
  EXPECT_TRUE(log.contains("'x' not deleted: no such table: prefs"));
}

// The child writes values and big slot texts again and again and is killed at moments
// drawn at random inside its writes: every value it reported is there afterwards, and no
// slot it ever wrote is missing or half written.
TEST_F(Prefs, SurvivesSigkillDuringWrites) {
  const auto file = dir / "prefs.db";
  const std::string big(20000, 'x');
  int trial = 0;
  const auto prefix = [&] { return "t" + std::to_string(trial) + "_"; };
  test::KillTrialOptions o;
  o.warmupReports = 10;  // every slot has been written before the kill can come
  const int killed = test::runKillTrials(
      o,
      [&](const std::function<void(int)>& report) {
        Log childLog;
        childLog.setEcho(false);
        PreferenceStore p(file, childLog);
        for (int i = 0;; ++i) {
          p.setInt(prefix() + "k" + std::to_string(i), i);
          p.setString("save_" + std::to_string(i % 9), big + prefix() + std::to_string(i));
          report(i);
        }
      },
      [&](int last) {
        PreferenceStore p(file, log);
        ASSERT_TRUE(p.ok());
        for (int i = 0; i <= last; ++i) ASSERT_EQ(p.getInt(prefix() + "k" + std::to_string(i), -1), i) << i;
        EXPECT_EQ(p.getString("save_" + std::to_string(last % 9)), big + prefix() + std::to_string(last));
        for (int slot = 0; slot < 9; ++slot) {
          const std::string text = p.getString("save_" + std::to_string(slot));
          ASSERT_GT(text.size(), big.size()) << "slot " << slot << " lost";
          EXPECT_EQ(text.compare(0, big.size(), big), 0) << "slot " << slot << " half written";
        }
        ++trial;
      });
  EXPECT_EQ(killed, o.trials);
}

}  // namespace
}  // namespace fp
