// The web text store client against small stores of the test's own on loopback ports:
// loads, saves as the multipart field "curScoreKey", failures of every kind, a save
// while a load is pending, and `issaving` on every path.
#include "webstore/file_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frame/launch_options.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "tests/support/test_world.h"
#include "tests/webstore/test_store.h"
#include "tests/support/loopback_port.h"

namespace fp::test {
namespace {

struct StoreWorld {
  TestWorld tw;
  FileManager* fm = nullptr;
  std::vector<std::string> received;

  // The store of this run is `storeBase` (the --store option); `settings` go to the component.
  explicit StoreWorld(const std::string& storeBase, nlohmann::json settings = nlohmann::json::object()) {
    registerFileManager(tw->registry());
    tw->addService(std::make_unique<LaunchOptions>()).storeUrl = storeBase;
    tw->addService(std::make_unique<HttpClient>());
    settings["type"] = "FileManager";
    auto err = tw->loadSceneJson(
        {{"name", "store"}, {"nodes", {{{"id", "files"}, {"name", "Files"}, {"components", {settings}}}}}}, "store");
    EXPECT_FALSE(err) << err->message();
    tw.step(1);
    fm = tw->find("Files")->getComponent<FileManager>();
    fm->DataReceived.addListener([this](const std::string& s) { received.push_back(s); });
  }

  // Frames until `done` holds, at most a few seconds of wall time (the requests run on
  // real threads against a real socket).
  template <class F>
  bool runUntil(F done) {
    for (int k = 0; k < 5000; ++k) {
      if (done()) return true;
      tw.step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  bool idle() { return !fm->loadPending() && !fm->issaving; }
  bool logHas(const std::string& text) {
    for (const auto& l : tw.log().lines())
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST(FileManager, TheAddressesAreTheStoreOfThisRunUnlessTheSceneSetsThem) {
  StoreWorld a("http://127.0.0.1:9000/base");
  EXPECT_EQ(a.fm->getURL, "http://127.0.0.1:9000/base/load.php");
  EXPECT_EQ(a.fm->postURL, "http://127.0.0.1:9000/base/save.php");
  StoreWorld b("http://127.0.0.1:9000/", {{"getURL", "http://127.0.0.1:1/l"}, {"postURL", "http://127.0.0.1:1/s"}});
  EXPECT_EQ(b.fm->getURL, "http://127.0.0.1:1/l");
  EXPECT_EQ(b.fm->postURL, "http://127.0.0.1:1/s");
}

// The key names the scene ("{scene}") and is escaped before it goes into the address.
TEST(FileManager, TheKeyIsFilledInWithTheSceneAndEscaped) {
  struct Case {
    const char* key;
    const char* sent;
  };
  for (const Case& c : {Case{"{scene}", "store"}, Case{"c_{scene}-1", "c_store-1"}, Case{"a b&c=d", "a%20b%26c%3Dd"},
                        Case{"ü/..", "%C3%BC%2F.."}, Case{"", ""}}) {
    StoreWorld w("http://127.0.0.1:9000/", {{"key", c.key}});
    EXPECT_EQ(w.fm->storeKey(), c.sent) << c.key;
  }
}

TEST(FileManager, ALoadHandsTheWholeTextOnOnceAndKeepsIt) {
  TestStore store;
  store.stored = "[{\"text\":\"Grüße\"}]\nline two";
  StoreWorld w(store.base());
  w.fm->LoadFile();
  EXPECT_TRUE(w.fm->loadPending());
  ASSERT_TRUE(w.runUntil([&] { return w.idle(); }));
  EXPECT_EQ(w.received, std::vector<std::string>{store.stored});
  EXPECT_EQ(w.fm->file, store.stored);
  EXPECT_EQ(store.loads, 1);
  for (const char* line : {"Lade...", "Warte auf geladene Daten.....", "Starte Laden...", "gefunden"})
    EXPECT_TRUE(w.logHas(line)) << line;
}

TEST(FileManager, ASaveSendsOneMultipartFieldCurScoreKeyAndClearsIssaving) {
  TestStore store;
  StoreWorld w(store.base());
  w.fm->SaveFile("neuer Text ü");
  EXPECT_TRUE(w.fm->issaving);
  ASSERT_TRUE(w.runUntil([&] { return !w.fm->issaving; }));
  const auto saved = store.saved();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].multipart);
  EXPECT_EQ(saved[0].fields, 1u);
  EXPECT_EQ(saved[0].value, "neuer Text ü");
  EXPECT_TRUE(w.logHas("SpeicherDatei: neuer Text ü"));
}

TEST(FileManager, AnEmptyTextIsRefusedAndNothingIsSent) {
  TestStore store;
  StoreWorld w(store.base());
  w.fm->SpeicherText("");
  EXPECT_FALSE(w.fm->issaving);
  EXPECT_TRUE(w.logHas("Fehler: Kein Text eingegeben!"));
  w.tw.step(3);
  EXPECT_EQ(store.saves, 0);
}

TEST(FileManager, TheLoadedTextIsPostedBackUnchanged) {
  TestStore store;
  store.stored = "{\"a\":1}";
  StoreWorld w(store.base());
  w.fm->LadeText();
  ASSERT_TRUE(w.runUntil([&] { return w.idle(); }));
  w.fm->SpeichereDateninsWeb();
  ASSERT_TRUE(w.runUntil([&] { return w.idle(); }));
  ASSERT_EQ(store.saved().size(), 1u);
  EXPECT_EQ(store.saved()[0].value, "{\"a\":1}");
}

// The failures a store can give: none delivers a text, none changes `file`, each leaves a
// warning, and a save that meets them leaves `issaving` false.
TEST(FileManager, FailuresChangeNothingAndLeaveAClearLogLine) {
  enum Kind { Status500, Status404, Garbage, NotText, TimeOut, Refused };
  struct Case {
    const char* name;
    Kind kind;
    const char* logged;
  };
  const Case cases[] = {
      {"500", Status500, "HTTP status 500"},   {"404", Status404, "HTTP status 404"},
      {"garbage", Garbage, "failed"},          {"binary answer", NotText, "not text"},
      {"time-out", TimeOut, "timed out"},      {"nobody listening", Refused, "failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestStore store;
    GarbageServer garbage;
    std::string base = store.base();
    if (c.kind == Garbage) base = garbage.base();
    if (c.kind == Refused) {
      base = "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/";  // nobody listens
    }
    if (c.kind == Status500) store.loadStatus = store.saveStatus = 500;
    if (c.kind == Status404) store.loadStatus = store.saveStatus = 404;
    if (c.kind == NotText) store.loadBody = std::string("\x89PNG\0\0\x01garbage", 14);
    if (c.kind == TimeOut) store.holdLoads = store.holdSaves = true;
    StoreWorld w(base, {{"timeoutSeconds", 0.3}});
    w.fm->file = "old text";

    w.fm->LadeText();
    ASSERT_TRUE(w.runUntil([&] { return w.idle(); }));
    EXPECT_TRUE(w.received.empty());
    EXPECT_EQ(w.fm->file, "old text");
    EXPECT_TRUE(w.logHas(c.logged)) << "load";
    EXPECT_TRUE(w.logHas("the text stays as it was"));

    if (c.kind == NotText) continue;  // a save's answer body is not used
    w.fm->SpeicherText("new text");
    EXPECT_TRUE(w.fm->issaving);
    ASSERT_TRUE(w.runUntil([&] { return !w.fm->issaving; })) << "issaving stuck";
    EXPECT_TRUE(w.logHas("save to " + w.fm->postURL + " failed"));
    // Loads work again afterwards: the flag does not keep them out. (The load itself may be
    // answered before LadeText returns, so what is checked is that it was not refused.)
    const size_t dropped = w.tw.log().count("load dropped while a save is under way");
    w.fm->LadeText();
    EXPECT_EQ(w.tw.log().count("load dropped while a save is under way"), dropped);
    store.release();
  }
}

TEST(FileManager, ASaveWhileALoadIsPendingLetsTheLoadArrive) {
  TestStore store;
  store.stored = "the comments";
  store.holdLoads = true;
  StoreWorld w(store.base());
  w.fm->LadeText();
  ASSERT_TRUE(w.runUntil([&] { return store.loads == 1; }));
  w.fm->SpeicherText("a new comment");
  ASSERT_TRUE(w.runUntil([&] { return !w.fm->issaving; }));
  EXPECT_EQ(store.saved().size(), 1u);
  EXPECT_TRUE(w.fm->loadPending());
  store.release();
  ASSERT_TRUE(w.runUntil([&] { return !w.fm->loadPending(); }));
  ASSERT_EQ(w.received.size(), 1u);
  EXPECT_FALSE(w.received[0].empty());
}

TEST(FileManager, ALoadAskedForWhileSavingIsDroppedNotQueued) {
  TestStore store;
  store.holdSaves = true;
  StoreWorld w(store.base());
  w.fm->SpeicherText("x");
  ASSERT_TRUE(w.runUntil([&] { return store.saves == 1; }));
  w.fm->LadeText();
  EXPECT_FALSE(w.fm->loadPending());
  store.release();
  ASSERT_TRUE(w.runUntil([&] { return !w.fm->issaving; }));
  w.tw.step(5);
  EXPECT_EQ(store.loads, 0);
  EXPECT_TRUE(w.received.empty());
}

TEST(FileManager, IssavingIsClearedWhenTheComponentStopsMidSave) {
  TestStore store;
  store.holdSaves = true;
  StoreWorld w(store.base());
  w.fm->SpeicherText("x");
  w.fm->SpeicherText("y");
  EXPECT_TRUE(w.fm->issaving);
  w.tw->find("Files")->setActive(false);  // its tasks stop
  EXPECT_FALSE(w.fm->issaving);
  store.release();
}

TEST(FileManager, TwoSavesInARowBothReachTheStore) {
  TestStore store;
  StoreWorld w(store.base());
  w.fm->SpeicherText("one");
  w.fm->SpeicherText("two");
  ASSERT_TRUE(w.runUntil([&] { return !w.fm->issaving; }));
  EXPECT_EQ(store.saved().size(), 2u);
}

}  // namespace
}  // namespace fp::test
