// Comments in the running program against the real store, started by the test on a free
// loopback port: a run adds two comments and saves them, the next run loads them at their
// step, a run whose store is down saves nothing and says so on screen, and markup in
// another learner's comment shows as typed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/net/http_client.h"
#include "platform/render/png.h"
#include "tests/e2e/run_program.h"
#include "tests/support/loopback_port.h"

// Runs the program headless against a store process of its own and checks both ends: the state
// dumps and pictures the program writes, and what the store gives back over HTTP. Each test makes
// a ProgramRun, then a StoreChild with its database among that run's files, seeds the store
// through save() and plays a timed input script. The store is declared second, so it is stopped
// before the run object goes. Seeding and program meet on lesson_intro, which is both the scene
// and the store's key.
extern char** environ;

namespace fp::e2e {
namespace {

// fluchtpunkt-store as a child process on its own database file.
class StoreChild {
 public:
  // Returns once the store answers, but also when the polling runs out or the spawn failed, so a
  // test has to assert on answers() or save() before it relies on the store.
  StoreChild(const std::filesystem::path& db, int port) : port_(port) {
    // Its log goes beside the database, not into the test's output.
    const std::string logPath = (db.parent_path() / "store.log").string();
    // The order of the actions counts: descriptor 1 is opened on the log first, then 2 is made a
    // copy of it. The other way round, errors would still go to the test's own output.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    const std::string portText = std::to_string(port), dbText = "sqlite:" + db.string();
    std::vector<std::string> args{FP_STORE_PATH, "--port", portText, "--db", dbText};
    // These pointers reach into the strings of args, so args must stay unchanged until the spawn
    // is done. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn returns an error number and may leave the pid undefined. Setting -1 keeps the
    // destructor from signalling or waiting for a process that was never started.
    if (::posix_spawn(&pid_, FP_STORE_PATH, &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
    // Up to 500 sleeps of 10 ms, so about 5 s plus the time the requests themselves take.
    for (int k = 0; k < 500 && !answers(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Waits after the signal, so the child has exited and is reaped before the next test starts.
  ~StoreChild() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  bool answers() {
    auto r = request(false, "");
    return r.error.empty();
  }
  HttpResult load() { return request(false, ""); }
  bool save(const std::string& text) { return request(true, text).ok(); }
  // Gives 0 when the request fails, which no caller expects, so a store that has gone away fails
  // the check instead of passing it.
  size_t versions() {
    HttpClient c;
    auto req = c.get(base() + "versions?key=lesson_intro", std::chrono::milliseconds(5000));
    while (!req->done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto r = req->result();
    if (!r.ok()) return 0;
    return nlohmann::json::parse(r.body)["versions"].size();
  }

 private:
  // Blocks until the request is done, since the client is local to this call. Both forms use the
  // same key, so load() reads back what save() posted.
  HttpResult request(bool post, const std::string& text) {
    HttpClient c;
    auto req = post ? c.postForm(base() + "save.php?key=lesson_intro", {{"curScoreKey", text}}, std::chrono::milliseconds(5000))
                    : c.get(base() + "load.php?key=lesson_intro", std::chrono::milliseconds(5000));
    while (!req->done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return req->result();
  }
  pid_t pid_ = -1;
  int port_;
};

// The step decides where the comment shows: 7 is used for one that stays hidden in the opening
// step, -1 for one that shows there.
nlohmann::json comment(int step, const std::string& text, const std::string& author, const std::string& time,
                       float x, float y, float z) {
  return {{"ShowInStep", step}, {"text", text}, {"author", author}, {"timeStamp", time},
          {"CommentObject", nullptr}, {"commentManager", nullptr}, {"commentPosition", {{"x", x}, {"y", y}, {"z", z}}}};
}

// The length of a run is frames times 0.02 s and must reach past the script's last command: 180
// frames make 3.6 s for a script that ends at 3.5.
std::vector<std::string> runArgs(const std::string& store, const std::string& script, int frames,
                                 const std::string& lang = "en") {
  return {"--headless", "--device", "desktop", "--scene", "lesson_intro", "--fixed-dt", "0.02", "--frames",
          std::to_string(frames), "--store", store, "--input-script", script, "--lang", lang};
}

// The result points into the dump, which must outlive it. Without the node it is a static null,
// and reading a member of that throws, which fails the test.
const nlohmann::json& manager(const nlohmann::json& dump) {
  const nlohmann::json* n = findNode(dump, "Comments");
  static const nlohmann::json none;
  return n ? (*n)["state"]["CommentManager"] : none;
}

TEST(Comments, TwoCommentsSavedInOneRunLoadAtTheirStepInTheNext) {
  ProgramRun r;
  StoreChild store(r.file("store.sqlite"), test::freeLoopbackPort());
  ASSERT_TRUE(store.answers());
  // Another learner's comment for a later step, which this step does not show.
  ASSERT_TRUE(store.save(nlohmann::json{{"comments", {comment(7, "später", "ben", "1.1.2026 09:00:00", 0, 0, 0)}}}.dump()));
  // In the type lines the escaped \\n reaches the script as two characters and belongs to the
  // typed input, while the \n after it ends the command. Comment2 is the first new comment,
  // because the seeded one comes before it.
  const auto first = r.write("first.txt",
                             "at 1 click NewCommentButton\n"
                             "at 1.2 type Hier liegt der Fluchtpunkt\\n\n"
                             "at 1.4 click NewCommentButton\n"
                             "at 1.6 type Zweiter Kommentar\\n\n"
                             // The first one is moved aside.
                             "at 1.8 click Comment2/Bubble/Buttons/Move\n"
                             "at 1.9 mouse move 330 150\n"
                             "at 2.1 mouse down left\n"
                             "at 2.14 mouse up left\n"
                             "at 2.6 click SaveCommentsButton\n"
                             "at 3.5 dump first.json\n"
                             "at 3.5 screenshot first.png\n");
  auto out = r.runInFolder(runArgs(store.base(), first.string(), 180));
  ASSERT_EQ(out.exitCode, 0) << out.output;
  auto dump = r.readJson("first.json");
  ASSERT_TRUE(dump);
  const auto& m = manager(*dump);
  // The seeded comment counts too: it is loaded and kept although its step is not the current one.
  ASSERT_EQ(m["comments"].size(), 3u) << m.dump();
  // Copied out as a number, because it is compared below with what the store holds.
  const int step = m["currentStep"];
  const auto* status = findNode(*dump, "Comments/Comment Controls/CommentStatus");
  ASSERT_TRUE(status);
  EXPECT_EQ((*status)["state"]["Text"]["text"], "Comments saved: 3");

  // Asked of the store directly, so this checks what was really saved, and that the save kept the
  // other learner's comment in first place.
  const auto stored = nlohmann::json::parse(store.load().body)["comments"];
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0]["text"], "später");
  EXPECT_EQ(stored[1]["text"], "Hier liegt der Fluchtpunkt");
  EXPECT_EQ(stored[2]["text"], "Zweiter Kommentar");
  EXPECT_EQ(stored[1]["ShowInStep"], step);
  EXPECT_NE(stored[1]["commentPosition"], stored[2]["commentPosition"]);  // the first one was moved

  const auto second = r.write("second.txt", "at 1.5 dump second.json\nat 1.5 screenshot second.png\n");
  out = r.runInFolder(runArgs(store.base(), second.string(), 100));
  ASSERT_EQ(out.exitCode, 0) << out.output;
  // From here m points into a dump that has been replaced; use m2.
  dump = r.readJson("second.json");
  ASSERT_TRUE(dump);
  const auto& m2 = manager(*dump);
  ASSERT_EQ(m2["comments"].size(), 3u);
  EXPECT_EQ(m2["comments"][0]["shown"], false);  // step 7
  EXPECT_EQ(m2["comments"][1]["shown"], true);
  EXPECT_EQ(m2["comments"][2]["shown"], true);
  // The store holds a position as an object with x, y and z, the dump as an array, so the stored
  // one is rebuilt as an array before comparing.
  EXPECT_EQ(m2["comments"][1]["position"], (nlohmann::json{stored[1]["commentPosition"]["x"],
                                                           stored[1]["commentPosition"]["y"],
                                                           stored[1]["commentPosition"]["z"]}));
}

// Both texts are looked for as parts of the status line, which may say more. The language also
// names the test case.
struct DownCase {
  const char* lang;
  const char* offline;   // what the learner reads at start
  const char* notSaved;  // and after pressing save
};

class StoreDown : public ::testing::TestWithParam<DownCase> {};

// The real store stays up with one known comment while the program is sent to another address, so
// its content can be compared afterwards.
TEST_P(StoreDown, ARunWhoseStoreIsDownSavesNothingAndSaysSoInTheLearnersLanguage) {
  const DownCase& c = GetParam();
  ProgramRun r;
  StoreChild store(r.file("store.sqlite"), test::freeLoopbackPort());
  // The inner braces around the single comment make an array of one, the outer pair an object with
  // the key "comments".
  const std::string kept = nlohmann::json{{"comments", {comment(-1, "bleibt", "ben", "t", 0, 0, 0)}}}.dump();
  ASSERT_TRUE(store.save(kept));
  // Asked for after the store has taken its own port; the test starts nothing on this one.
  const std::string down = "http://127.0.0.1:" + std::to_string(test::freeLoopbackPort()) + "/";
  // The first dump comes before the first click, so its status line stems from the start and not
  // from the failed save.
  const auto script = r.write("down.txt",
                              "at 0.9 dump start.json\n"
                              "at 1 click NewCommentButton\n"
                              "at 1.2 type verloren\\n\n"
                              "at 1.5 click SaveCommentsButton\n"
                              "at 2.5 dump down.json\n"
                              "at 2.5 screenshot down.png\n");
  auto out = r.runInFolder(runArgs(down, script.string(), 140, c.lang));
  ASSERT_EQ(out.exitCode, 0) << out.output;
  // At start the learner is told in words that the comments are offline; the log keeps
  // the address.
  auto start = r.readJson("start.json");
  ASSERT_TRUE(start);
  const auto* offline = findNode(*start, "Comments/Comment Controls/CommentStatus");
  ASSERT_TRUE(offline);
  const std::string said = (*offline)["state"]["Text"]["text"];
  EXPECT_NE(said.find(c.offline), std::string::npos) << said;
  EXPECT_EQ(said.find("127.0.0.1"), std::string::npos) << said;
  EXPECT_TRUE(logHas(*start, "127.0.0.1")) << (*start)["log"].dump();
  auto dump = r.readJson("down.json");
  ASSERT_TRUE(dump);
  const auto* status = findNode(*dump, "Comments/Comment Controls/CommentStatus");
  ASSERT_TRUE(status);
  const std::string shown = (*status)["state"]["Text"]["text"];
  EXPECT_NE(shown.find(c.notSaved), std::string::npos) << shown;
  // Compared as raw text, so even a rewrite with the same meaning but another layout would show.
  EXPECT_EQ(store.load().body, kept);
  // The seed is the one version; a second would mean that something else was saved.
  EXPECT_EQ(store.versions(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Languages, StoreDown,
                         ::testing::Values(DownCase{"en", "Comments are offline", "Comments not saved"},
                                           DownCase{"de", "Kommentare offline", "Kommentare nicht gespeichert"}),
                         [](const ::testing::TestParamInfo<DownCase>& i) { return std::string(i.param.lang); });

TEST(Comments, MarkupInAnotherLearnersCommentShowsAsTyped) {
  ProgramRun r;
  StoreChild store(r.file("store.sqlite"), test::freeLoopbackPort());
  // Each effect would leave a trace in the picture: an applied colour shows up in the red count,
  // an applied size in the ink count.
  const std::string markup = "<color=red>ROT</color> <size=500>X</size> <link=a>L</link>";
  ASSERT_TRUE(store.save(nlohmann::json{{"comments", {comment(-1, markup, "<b>ben</b>", "t", -1.2f, 0.6f, -3.5f)}}}.dump()));
  const auto script = r.write("markup.txt",
                              "at 1.5 screenshot markup.png\nat 1.5 dump markup.json\n"
                              // C hides the comments and their controls.
                              "at 1.6 key down C\nat 1.65 key up C\nat 1.8 dump hidden.json\n");
  auto out = r.runInFolder(runArgs(store.base(), script.string(), 100));
  ASSERT_EQ(out.exitCode, 0) << out.output;
  auto dump = r.readJson("markup.json");
  ASSERT_TRUE(dump);
  ASSERT_EQ(manager(*dump)["comments"].size(), 1u);
  std::string err;
  auto img = loadImageFile(r.file("markup.png"), &err);
  ASSERT_TRUE(img) << err;
  // The bubble is there (its cream panel), and nothing on screen is the comment's red.
  int cream = 0, red = 0;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) {
      const Color c = img->pixel(x, y);
      // The upper limit on blue keeps white out: (1, 0.97, 0.85) counts as cream, (1, 1, 1) does
      // not.
      if (c.r > 0.95f && c.g > 0.93f && c.b > 0.8f && c.b < 0.9f) ++cream;
      if (c.r > 0.8f && c.g < 0.25f && c.b < 0.25f) ++red;
    }
  EXPECT_GT(cream, 2000);
  EXPECT_EQ(red, 0);
  // The typed text is there, line by line, where the bubble holds its text (applied, the
  // huge size would push it all out of the bubble).
  int ink = 0;
  // A fixed window of 460 by 70 pixels, 32200 in all, so 800 dark ones are about 2.5 percent. It
  // depends on the seeded position and the picture size; move it if either changes.
  for (int y = 310; y < 380; ++y)
    for (int x = 70; x < 530; ++x) {
      const Color c = img->pixel(x, y);
      ink += c.r < 0.3f && c.g < 0.3f && c.b < 0.3f;
    }
  EXPECT_GT(ink, 800);

  auto hidden = r.readJson("hidden.json");
  ASSERT_TRUE(hidden);
  // Checked in the earlier dump as well, so that the inactive state below is known to come from
  // the key press.
  EXPECT_TRUE((*findNode(*dump, "Comments/Comment Controls"))["active"].get<bool>());
  EXPECT_FALSE((*findNode(*hidden, "Comments/Comment Controls"))["active"].get<bool>());
  EXPECT_FALSE((*findNode(*hidden, "Comments/Loaded Comments"))["active"].get<bool>());
}

}  // namespace
}  // namespace fp::e2e
