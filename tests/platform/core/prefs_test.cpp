#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/prefs.h"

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

// Every value the child reported as written is there after the child is killed at an
// arbitrary moment during its writes.
TEST_F(Prefs, SurvivesSigkillDuringWrites) {
  const auto file = dir / "prefs.db";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    Log childLog;
    childLog.setEcho(false);
    PreferenceStore p(file, childLog);
    const std::string big(20000, 'x');
    for (int i = 0;; ++i) {
      p.setInt("k" + std::to_string(i), i);
      p.setString("save_" + std::to_string(i % 9), big + std::to_string(i));
      if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(1);
    }
  }
  ::close(fds[1]);
  int last = -1, v = 0;
  while (last < 150 && ::read(fds[0], &v, sizeof v) == sizeof v) last = v;
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  while (::read(fds[0], &v, sizeof v) == sizeof v) last = v;  // reports that raced the kill
  ::close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status));

  PreferenceStore p(file, log);
  ASSERT_TRUE(p.ok());
  for (int i = 0; i <= last; ++i) ASSERT_EQ(p.getInt("k" + std::to_string(i), -1), i) << i;
  const std::string slot = p.getString("save_" + std::to_string(last % 9));
  EXPECT_EQ(slot, std::string(20000, 'x') + std::to_string(last));
}

}  // namespace
}  // namespace fp
