// The wire format older clients speak, through real HTTP: a plain GET of load.php answers
// the text last posted to save.php as the multipart field "curScoreKey", whole.
#include <functional>

#include "tests/server/store_fixture.h"

namespace fp::store::test {
namespace {

// 1 << 20 is 1,048,576 bytes, the largest text the cases below expect to be saved.
constexpr size_t kMiB = 1 << 20;
// Saved first in every case, so a refused request can be seen to leave the last text in place.
const std::string kBefore = "[{\"author\":\"Anna\",\"text\":\"before\"}]";

// One request and its outcome: after a refusal storedAfter is kBefore, after a save it is the text
// sent.
struct WireCase {
  std::string name;
  std::function<httplib::Result(httplib::Client&)> send;
  int status;
  std::string storedAfter;  // what a plain load answers afterwards
};

// Sends a body exactly as given, so that broken or non-multipart requests can be made, which
// saveText cannot do.
httplib::Result rawPost(httplib::Client& c, const std::string& contentType, const std::string& body) {
  return c.Post("/save.php", body, contentType.c_str());
}

std::vector<WireCase> wireCases() {
  const std::string utf8 = "Fluchtpunkt – Größe, Ähre, ß; 消失点 🐇 ✓";
  const std::string oneMiB(kMiB, 'x');
  // The explicit length carries the text past the NUL in its middle. It counts the 41 bytes
  // written plus the literal's closing NUL, so the text also ends in one. The line starting with
  // two dashes looks like a multipart boundary and must stay content.
  const std::string binaryish = std::string("line one\r\n--not-a-boundary\r\n\0 after a NUL", 42);
  const auto save = [](std::string text) {
    // The text is captured by copy because the returned cases outlive this function's local
    // strings.
    return [text](httplib::Client& c) { return saveText(c, text); };
  };
  return {
      {"PlainText", save("Hallo Welt"), 200, "Hallo Welt"},
      {"Utf8", save(utf8), 200, utf8},
      {"LineBreaksAndNul", save(binaryish), 200, binaryish},
      {"ExactlyOneMiB", save(oneMiB), 200, oneMiB},
      {"OneMiBAndOneByte", save(oneMiB + "x"), 413, kBefore},
      // The course never sends an empty text; the server does not let one hide the last text.
      {"EmptyText", save(""), 400, kBefore},
      {"BadMultipart",
       [](httplib::Client& c) { return rawPost(c, "multipart/form-data; boundary=zzz", "--zzz\r\nnot a part"); }, 400,
       kBefore},
      {"NotMultipart", [](httplib::Client& c) { return rawPost(c, "text/plain", "curScoreKey=hello"); }, 400, kBefore},
      {"MissingField",
       [](httplib::Client& c) {
         const httplib::MultipartFormDataItems items = {{"otherField", "hello", "", ""}};
         return c.Post("/save.php", items);
       },
       400, kBefore},
      {"FieldTwice",
       [](httplib::Client& c) {
         // With two fields of the same name neither is chosen: the request is refused and nothing
         // is stored.
         const httplib::MultipartFormDataItems items = {{"curScoreKey", "one", "", ""}, {"curScoreKey", "two", "", ""}};
         return c.Post("/save.php", items);
       },
       400, kBefore},
      {"GetOnSave", [](httplib::Client& c) { return c.Get("/save.php"); }, 405, kBefore},
  };
}

class WireFormat : public StoreTest {};

TEST_P(WireFormat, EachCaseAnswersAndStoresAsItShould) {
  for (const WireCase& wc : wireCases()) {
    SCOPED_TRACE(wc.name);
    // Each case has its own database, so no earlier case's text can pass for this one's. It is
    // declared before the store and so destroyed after it, which keeps the file in place while the
    // store still runs.
    TestDatabase db(GetParam());
    RunningStore store(db.dbOption());
    auto c = store.client();
    auto first = saveText(c, kBefore);
    // A failed request has no response to dereference, so this must come before the status is
    // read.
    ASSERT_TRUE(first) << httplib::to_string(first.error());
    ASSERT_EQ(first->status, 200);

    auto res = wc.send(c);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, wc.status) << res->body;

    auto loaded = loadText(c);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->status, 200);
    EXPECT_EQ(loaded->body.size(), wc.storedAfter.size());
    // The size check above reports a readable difference; this one compares the bytes without
    // printing up to a MiB of them.
    EXPECT_TRUE(loaded->body == wc.storedAfter);
    EXPECT_FALSE(loaded->get_header_value("ETag").empty());
  }
}

TEST_P(WireFormat, PostOnLoadIsRefusedWithTheMethodToUse) {
  RunningStore store(db_.dbOption());
  auto c = store.client();
  auto res = c.Post("/load.php", "x", "text/plain");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 405);
  // A 405 answer has to name the permitted method in the Allow header.
  EXPECT_EQ(res->get_header_value("Allow"), "GET");
}

TEST_P(WireFormat, LoadBeforeAnySaveIsNotFoundAndTheRefusalsAreLogged) {
  RunningStore store(db_.dbOption());
  auto c = store.client();
  auto res = loadText(c);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  ASSERT_EQ(saveText(c, "")->status, 400);
  // Reading the log stops the store, so this has to follow the last request. Both refusals should
  // be in it: the 404 for the load and the reason for the empty save.
  const std::string log = store.log();
  EXPECT_NE(log.find("the text is empty; nothing saved"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /load.php 404 from 127.0.0.1"), std::string::npos) << log;
}

TEST_P(WireFormat, TheNewestSaveWins) {
  RunningStore store(db_.dbOption());
  auto c = store.client();
  for (const char* t : {"one", "two", "three"}) ASSERT_EQ(saveText(c, t)->status, 200);
  auto res = loadText(c);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "three");
  // The charset is stated so that a client does not have to guess how to decode the text.
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
}

INSTANTIATE_TEST_SUITE_P(Backends, WireFormat, allBackends(), backendName);

}  // namespace
}  // namespace fp::store::test
