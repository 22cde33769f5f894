// Saves onto a full disk and into a folder that cannot be written: the save fails, the
// learner is told (the failed-save notice fires), and what was stored before is there
// afterwards, whole. A full disk is made real with the file-size limit of a child process
// (writes that would grow a file fail as on a full file system); the read-only folder by a
// child that gives up root before it opens the store.
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "objects/save_records.h"
#include "platform/core/files.h"
#include "platform/core/prefs.h"
#include "tests/objects/objects_test_support.h"
#include "tests/support/temp_folder.h"

namespace fp::test {
namespace {

constexpr int kSlot = 1;

std::string contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `body` in a child and returns its exit code (-1: it died).
int inChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void fillTheDisk() {
  ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
  rlimit none{0, 0};
  ::setrlimit(RLIMIT_FSIZE, &none);
}

// Makes `folder` unwritable for the child: it drops root (which writes anywhere) first.
bool makeReadOnly(const std::filesystem::path& folder) {
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) return false;
  } else if (::chmod(folder.c_str(), 0555) != 0) {
    return false;
  }
  return ::access(folder.c_str(), W_OK) != 0;
}

struct DiskCase {
  const char* name;
  bool readOnly;
};

class SaveOntoABadDisk : public ::testing::TestWithParam<DiskCase> {};

TEST_P(SaveOntoABadDisk, FailsWithTheNoticeAndKeepsWhatWasStored) {
  TempFolder folder;
  const auto file = folder / "prefs.db";
  ObjectsWorld ow;
  ow.placeNow("Box", {0, 0.5f, 0});
  ow.placeNow("Box", {2, 0.5f, 0});
  {
    ow.tw->setPrefs(std::make_unique<PreferenceStore>(file, ow.tw.log()));
    ASSERT_TRUE(ow.manager().SaveAs(kSlot));
    ASSERT_TRUE(ow.world().prefs()->setString("Language", "de"));
    ow.tw->setPrefs(nullptr);
  }
  // Open for the child to read (as somebody else, when the case drops root).
  using std::filesystem::perms;
  std::filesystem::permissions(folder.path(), perms::owner_all | perms::group_read | perms::group_exec |
                                                  perms::others_read | perms::others_exec);
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    std::filesystem::permissions(e.path(), perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
  for (int i = 0; i < 40; ++i) ow.place("Box", {static_cast<float>(i), 0.5f, 3});
  ow.tw.step(1);

  const bool readOnly = GetParam().readOnly;
  const int code = inChild([&] {
    if (readOnly ? !makeReadOnly(folder.path()) : (fillTheDisk(), false)) return 10;
    ow.tw->setPrefs(std::make_unique<PreferenceStore>(file, ow.tw.log()));
    int failedNotices = 0;
    ow.manager().onSaveFailed.addListener([&](int slot) { failedNotices += slot == kSlot; });
    if (ow.manager().SaveAs(kSlot)) return 11;
    if (failedNotices != 1) return 12;
    if (ow.world().prefs()->setString("Language", std::string(100000, 'x'))) return 13;
    return 0;
  });
  ASSERT_EQ(code, 0) << "10: no bad disk, 11: the save reported success, 12: no notice, 13: a preference "
                        "write reported success";
  std::filesystem::permissions(folder.path(), perms::owner_all);

  Log log;
  log.setEcho(false);
  PreferenceStore prefs(file, log);
  ASSERT_TRUE(prefs.ok());
  std::string error;
  auto parsed = parseScene(prefs.getString("save_" + std::to_string(kSlot)), &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->scene.objects.size(), 2u) << "the slot keeps the save made before";
  EXPECT_EQ(prefs.getString("Language"), "de");
}

INSTANTIATE_TEST_SUITE_P(Disks, SaveOntoABadDisk,
                         ::testing::Values(DiskCase{"FullDisk", false}, DiskCase{"ReadOnlyFolder", true}),
                         [](const ::testing::TestParamInfo<DiskCase>& i) { return std::string(i.param.name); });

// A picture written onto a full disk: the write fails and the picture before it stays.
TEST(FullDisk, APictureThatCannotBeWrittenLeavesTheOldOneAndNoTemporaryFile) {
  TempFolder folder;
  const auto picture = folder / "slot_1.png";
  ASSERT_TRUE(writeFileAtomic(picture, "old picture"));
  const int code = inChild([&] {
    fillTheDisk();
    std::string error;
    return writeFileAtomic(picture, std::string(50000, 'p'), &error) ? 1 : 0;
  });
  EXPECT_EQ(code, 0) << "the write onto a full disk reported success";
  EXPECT_EQ(contents(picture), "old picture");
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 1) << "a temporary file was left behind";
}

}  // namespace
}  // namespace fp::test
