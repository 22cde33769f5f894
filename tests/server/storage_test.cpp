// The storage back-ends themselves: the same behaviour on both, keys never read as SQL, a
// refused save leaves nothing behind.
#include <libpq-fe.h>
#include <sqlite3.h>

#include "server/entity_tag.h"
#include "server/open_storage.h"
#include "tests/server/postgres_cluster.h"
#include "tests/server/store_fixture.h"

namespace fp::store::test {
namespace {

class Storage : public StoreTest {};

// Builds the digest from the text itself, so a test can compare a stored digest with textDigest of
// the same text; the time and address are fixed.
NewText entry(const std::string& text) { return NewText{text, "2026-12-24T18:00:00.000Z", "10.0.0.7", textDigest(text)}; }

TEST_P(Storage, KeysAndTextsAreDataNeverSql) {
  auto s = openStorage(db_.dbOption());
  // Pasted into a statement, this key would end the string literal and drop the table. The text
  // below does the same with a DELETE, and adds both back-ends' placeholder styles and a backslash
  // sequence, which is four plain characters and not a NUL.
  const std::string key = "x'); DROP TABLE text_versions; --";
  const std::string text = "'; DELETE FROM text_versions; -- \\x00 $1 ?1";
  ASSERT_TRUE(s->append(key, entry(text), {}).saved);
  ASSERT_TRUE(s->append("plain", entry("other"), {}).saved);
  auto back = s->newest(key);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text, text);
  EXPECT_EQ(back->info.address, "10.0.0.7");
  EXPECT_EQ(back->info.size, static_cast<std::int64_t>(text.size()));
  // One version under "plain" shows that the table still stands and that the hostile key's row is
  // not counted under another key.
  EXPECT_EQ(s->versions("plain").size(), 1u);
}

TEST_P(Storage, AnyBytesComeBackWhole) {
  auto s = openStorage(db_.dbOption());
  std::string bytes;
  // The very first byte is NUL, so a back-end that measured the text as a C string would give back
  // nothing; the bytes from 128 up are not valid UTF-8 in this order.
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  ASSERT_TRUE(s->append("bytes", entry(bytes), {}).saved);
  ASSERT_TRUE(s->append("empty", entry(""), {}).saved);
  EXPECT_EQ(s->newest("bytes")->text, bytes);
  // An empty text must come back as a found version with no bytes, not as a missing one. The
  // storage accepts it here; refusing empty texts is left to the HTTP side.
  auto empty = s->version("empty", 1);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->text, "");
}

TEST_P(Storage, ARefusedPreconditionAppendsNothingAndReportsTheNewest) {
  auto s = openStorage(db_.dbOption());
  ASSERT_TRUE(s->append("k", entry("one"), {}).saved);
  std::optional<VersionInfo> seen;
  // The precondition is handed the newest version's info and refuses by returning false. The test
  // keeps what it saw, to show that it judged version 1 and not an empty optional.
  const auto out = s->append("k", entry("two"), [&](const std::optional<VersionInfo>& n) {
    seen = n;
    return false;
  });
  EXPECT_FALSE(out.saved);
  ASSERT_TRUE(out.newest);
  EXPECT_EQ(out.newest->number, 1);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->digest, textDigest("one"));
  EXPECT_EQ(s->versions("k").size(), 1u);
  // The store is usable right after: the refusal closed its transaction.
  EXPECT_EQ(s->append("k", entry("three"), {}).version.number, 2);
}

TEST_P(Storage, TwoOpenersOfOneDatabaseNumberOnwardsTogether) {
  auto a = openStorage(db_.dbOption());
  auto b = openStorage(db_.dbOption());
  EXPECT_EQ(a->append("k", entry("a1"), {}).version.number, 1);
  // The next number must come from the database and not from a count held in each object: a has
  // written 1, so b, which has written nothing yet, gets 2.
  EXPECT_EQ(b->append("k", entry("b1"), {}).version.number, 2);
  EXPECT_EQ(a->newest("k")->text, "b1");
}

INSTANTIATE_TEST_SUITE_P(Backends, Storage, allBackends(), backendName);

TEST(SqliteFile, ItIsInWriteAheadLogMode) {
  // The inner block below destroys the storage before the file's bytes are read.
  TempFolder f;
  { auto s = openStorage((f / "s.sqlite").string()); s->append("k", entry("x"), {}); }
  // The header's read and write versions are 2 in WAL mode.
  const std::string head = readFile(f / "s.sqlite").substr(18, 2);
  EXPECT_EQ(head, std::string("\x02\x02", 2));
}

TEST(SqliteFile, FilesThatAreNotAStoreAreRefusedAndLeftAsTheyWere) {
  TempFolder f;
  struct Case {
    std::string name;
    std::string content;
    std::string why;
  };
  std::string damaged;
  {
    auto s = openStorage((f / "good.sqlite").string());
    // Fifty texts of 3000 bytes make about 150,000 bytes, which gives the damaging loop many
    // places to hit.
    for (int i = 0; i < 50; ++i) s->append("k" + std::to_string(i), entry(std::string(3000, 'a' + i % 26)), {});
  }
  damaged = readFile(f / "good.sqlite");
  std::error_code ec;
  // With the error_code overload a log file that is already gone is no failure.
  std::filesystem::remove(f / "good.sqlite-wal", ec);
  // Starting at 4096 leaves SQLite's file header whole, so the file still passes for a database.
  // Bytes 4096 to 4195, 8192 to 8291 and so on are overwritten; the bound keeps each replacement
  // inside the string, so the length stays the same.
  for (size_t i = 4096; i + 100 < damaged.size(); i += 4096) damaged.replace(i, 100, std::string(100, '\x5a'));
  const Case cases[] = {
      {"text", std::string(8192, 'n'), "cannot be used"},
      {"damaged", damaged, "damaged"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    const auto path = f / (cs.name + ".sqlite");
    writeFile(path, cs.content);
    try {
      openStorage("sqlite:" + path.string());
      ADD_FAILURE() << "opened";
    } catch (const StorageError& e) {
      // The two cases need different reasons: the plain text has no database header at all, while
      // the damaged file has a good one and fails further in.
      EXPECT_NE(std::string(e.what()).find(cs.why), std::string::npos) << e.what();
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary file.
    EXPECT_TRUE(readFile(path) == cs.content);
  }
}

TEST(SqliteFile, AnotherProgramsTableOfTheSameNameIsRefused) {
  TempFolder f;
  const auto path = f / "other.sqlite";
  {
    // Stand-in for someone else's database: the same table name, other columns.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE text_versions (id INTEGER, note TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // Taken after the close, so it is the complete file. Changing to WAL mode alone would alter
  // header bytes 18 and 19, so the table has to be checked before that switch for the comparison
  // below to hold.
  const std::string before = readFile(path);
  try {
    openStorage(path.string());
    ADD_FAILURE() << "opened";
  } catch (const StorageError& e) {
    EXPECT_NE(std::string(e.what()).find("not the store's"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(readFile(path) == before);
}

TEST(SqliteFile, UnopenablePlacesSayWhy) {
  TempFolder f;
  // The first place lacks its parent folders; the second is a folder itself, given without the
  // "sqlite:" prefix.
  for (const std::string& dbOption : std::vector<std::string>{"sqlite:" + (f / "no/such/folder/s.sqlite").string(), f.path().string()}) {
    SCOPED_TRACE(dbOption);
    try {
      openStorage(dbOption);
      ADD_FAILURE() << "opened";
    } catch (const StorageError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot open the store database"), std::string::npos) << e.what();
    }
  }
}

TEST(Postgres, AnUnreachableServerSaysWhy) {
  try {
    openStorage("postgresql://postgres@127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/none?connect_timeout=2");
    ADD_FAILURE() << "connected";
  } catch (const StorageError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot connect to PostgreSQL"), std::string::npos) << e.what();
    // Messages from libpq can span lines and end in a line break, so the error must have been
    // flattened before it is thrown.
    EXPECT_EQ(std::string(e.what()).find_first_of("\n\t"), std::string::npos) << "one log line: " << e.what();
  }
}

TEST(Postgres, AnotherProgramsTableOfTheSameNameIsRefusedAndKept) {
  const std::string uri = PostgresCluster::shared().freshDatabase();
  // PQconnectdb returns an object even when connecting fails, hence the status check. The
  // unique_ptr closes the connection also when an ASSERT leaves the test early.
  std::unique_ptr<PGconn, void (*)(PGconn*)> conn(PQconnectdb(uri.c_str()), PQfinish);
  ASSERT_EQ(PQstatus(conn.get()), CONNECTION_OK);
  // The results are freed unread; if either statement failed, the row count at the end would not
  // be 1.
  PQclear(PQexec(conn.get(), "CREATE TABLE text_versions (id INTEGER, note TEXT)"));
  PQclear(PQexec(conn.get(), "INSERT INTO text_versions VALUES (1, 'theirs')"));
  try {
    openStorage(uri);
    ADD_FAILURE() << "opened";
  } catch (const StorageError& e) {
    EXPECT_NE(std::string(e.what()).find("not the store's"), std::string::npos) << e.what();
  }
  std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQexec(conn.get(), "SELECT note FROM text_versions"), PQclear);
  ASSERT_EQ(PQntuples(r.get()), 1);
  EXPECT_STREQ(PQgetvalue(r.get(), 0, 0), "theirs");
}

}  // namespace
}  // namespace fp::store::test
