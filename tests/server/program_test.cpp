// The fluchtpunkt-store program itself: started as run.sh starts it, stopped by a signal,
// refusing to start on a bad database or command line, and serving HTTPS.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <regex>

#include "platform/core/source_dir.h"
#include "tests/server/postgres_cluster.h"
#include "tests/server/store_fixture.h"
#include "tests/server/store_process.h"

namespace fp::store::test {
namespace {

// What a finished run leaves to check: its exit code and what it printed.
struct Started {
  int exitCode;
  std::string output;
};

// Runs the program to its end (it should refuse to start).
Started runToEnd(const TempFolder& f, const std::vector<std::string>& args) {
  StoreProcess p(args, f / "out.txt");
  // Waits first, so that the output is read when the program has written all of it.
  const int code = p.waitForExit();
  return {code, p.output()};
}

// The arguments run.sh gives, read from run.sh itself, with the port and file changed.
std::vector<std::string> runShArguments(int port, const std::string& db) {
  std::ifstream in(sourceDir() / "run.sh");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch m;
  // Captures the options after the program's name up to a backslash or the end of the line, so
  // options that run.sh carries over to a further line are not seen.
  const std::regex line("server/fluchtpunkt-store (--[^\\\\\n]*)");
  // Without a match the group is empty and so is the returned list, which then fails the caller's
  // comparison as well.
  EXPECT_TRUE(std::regex_search(text, m, line)) << "run.sh starts no store";
  std::istringstream words(m[1].str());
  std::vector<std::string> args;
  for (std::string w; words >> w;) {
    // Words are split at blanks, not as a shell would do it, so quotes stay part of a word. That
    // is why the database path is compared with its quotes and its "$data" unexpanded.
    if (w == "8787") w = std::to_string(port);
    if (w == "\"$data/store.sqlite\"") w = db;
    args.push_back(w);
  }
  return args;
}

TEST(StoreProgram, StartedAsRunShStartsItItServesAndARestartKeepsTheText) {
  TempFolder f;
  const int port = freeLoopbackPort();
  const auto args = runShArguments(port, (f / "store.sqlite").string());
  // Pins the command line in run.sh: an option added or reordered there fails here until this list
  // follows.
  EXPECT_EQ(args, (std::vector<std::string>{"--port", std::to_string(port), "--bind", "127.0.0.1", "--db",
                                            (f / "store.sqlite").string()}));
  {
    // The block ends the first process before the second one starts, since both use the same port
    // and the same file.
    StoreProcess p(args, f / "first.txt");
    ASSERT_TRUE(p.waitForPort(port)) << p.output();
    httplib::Client c("127.0.0.1", port);
    ASSERT_EQ(saveText(c, "kept across a restart")->status, 200);
    // A stop by signal is a normal end, so the exit code is 0.
    EXPECT_EQ(p.stop(), 0);
    const std::string out = p.output();
    EXPECT_NE(out.find("listening on http://127.0.0.1:" + std::to_string(port)), std::string::npos) << out;
    // The save named no key, and the log shows it under 'default'.
    EXPECT_NE(out.find("saved 'default' version 1"), std::string::npos) << out;
    EXPECT_NE(out.find("stopping on SIGTERM"), std::string::npos) << out;
  }
  StoreProcess p(args, f / "second.txt");
  ASSERT_TRUE(p.waitForPort(port)) << p.output();
  httplib::Client c("127.0.0.1", port);
  EXPECT_EQ(loadText(c)->body, "kept across a restart");
  EXPECT_EQ(p.stop(), 0);
}

TEST(StoreProgram, RunsOnPostgres) {
  TempFolder f;
  const int port = freeLoopbackPort();
  const std::string db = PostgresCluster::shared().freshDatabase();
  // No --bind here: the client below reaches the program at its default address, 127.0.0.1.
  StoreProcess p({"--port", std::to_string(port), "--db", db}, f / "out.txt");
  ASSERT_TRUE(p.waitForPort(port)) << p.output();
  httplib::Client c("127.0.0.1", port);
  ASSERT_EQ(saveText(c, "auf PostgreSQL")->status, 200);
  EXPECT_EQ(loadText(c)->body, "auf PostgreSQL");
  EXPECT_EQ(p.stop(), 0);
  EXPECT_NE(p.output().find("texts in postgresql://postgres@127.0.0.1"), std::string::npos) << p.output();
}

TEST(StoreProgram, RefusesToStartWithAClearMessage) {
  TempFolder f;
  // 8192 bytes without the header that starts an SQLite file. The file serves again below as a
  // certificate that is not PEM.
  writeFile(f / "junk.sqlite", std::string(8192, 'j'));
  const int port = freeLoopbackPort();
  const std::string p = std::to_string(port);
  struct Case {
    std::string name;
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"not a database", {"--port", p, "--db", (f / "junk.sqlite").string()}, 1, "cannot be used"},
      {"no such folder", {"--port", p, "--db", "sqlite:" + (f / "none/s.sqlite").string()}, 1,
       "cannot open the store database"},
      {"no PostgreSQL", {"--port", p, "--db", "postgresql://postgres@127.0.0.1:" + p + "/x"}, 1,
       "cannot connect to PostgreSQL"},
      {"bad port", {"--port", "eighty"}, 2, "bad value for --port"},
      {"cert without key", {"--cert", (f / "c.pem").string()}, 2, "--cert and --key go together"},
      {"unreadable cert", {"--port", p, "--db", (f / "s.sqlite").string(), "--cert", (f / "none.pem").string(), "--key",
                           (f / "none.key").string()}, 2, "cannot read the file"},
      {"bad cert", {"--port", p, "--db", (f / "s.sqlite").string(), "--cert", (f / "junk.sqlite").string(), "--key",
                    (f / "junk.sqlite").string()}, 2, "cannot be used (not PEM"},
      {"not an address here", {"--port", p, "--bind", "192.0.2.1", "--db", (f / "s.sqlite").string()}, 1,
       "cannot listen on 192.0.2.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Started s = runToEnd(f, c.args);
    EXPECT_EQ(s.exitCode, c.exitCode) << s.output;
    // The exit code alone would not tell apart the cases that share one, so the message has to
    // name the cause.
    EXPECT_NE(s.output.find(c.message), std::string::npos) << s.output;
  }
  // The file that was no database is as it was.
  EXPECT_TRUE(readFile(f / "junk.sqlite") == std::string(8192, 'j'));
}

TEST(StoreProgram, ServesHttpsWithACertificate) {
  ASSERT_TRUE(StoreServer::tlsAvailable()) << "Debian's cpp-httplib is built with OpenSSL";
  TempFolder f;
  const std::string cert = (f / "cert.pem").string();
  const std::string key = (f / "key.pem").string();
  // Makes a self-signed certificate for the address the client connects to. -nodes leaves the key
  // without a passphrase, which nobody could type in for the program.
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout " + key +
                           " -out " + cert + " >" + (f / "openssl.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << readFile(f / "openssl.txt");
  const int port = freeLoopbackPort();
  StoreProcess p({"--port", std::to_string(port), "--db", (f / "s.sqlite").string(), "--cert", cert, "--key", key,
                  "--token", "tls-token"},
                 f / "out.txt");
  ASSERT_TRUE(p.waitForPort(port)) << p.output();
  httplib::SSLClient c("127.0.0.1", port);
  // A self-signed certificate is its own issuer, so the client is told to trust exactly this file,
  // and the check on the next line can stay on.
  c.set_ca_cert_path(cert.c_str());
  c.enable_server_certificate_verification(true);
  const httplib::Headers token = {{"X-Store-Token", "tls-token"}};
  const httplib::MultipartFormDataItems items = {{"curScoreKey", "über TLS", "", ""}};
  auto saved = c.Post("/save.php", token, items);
  // A failed handshake gives a result without a response, and reading its status would be invalid;
  // hence ASSERT before the next line.
  ASSERT_TRUE(saved) << httplib::to_string(saved.error());
  EXPECT_EQ(saved->status, 200);
  auto loaded = c.Get("/load.php", token);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->body, "über TLS");
  // Plain HTTP on the TLS port gets nothing.
  httplib::Client plain("127.0.0.1", port);
  // A server waiting for a TLS handshake may not answer at all, so the client gives up after 2 s.
  plain.set_read_timeout(2);
  auto res = plain.Get("/load.php", token);
  // No answer and an answer other than 200 both count. The request carries the right token, so a
  // missing token can't be the reason for the refusal.
  EXPECT_TRUE(!res || res->status != 200);
  EXPECT_EQ(p.stop(), 0);
  EXPECT_NE(p.output().find("listening on https://127.0.0.1:"), std::string::npos) << p.output();
}

TEST(StoreProgram, HelpListsEveryOption) {
  TempFolder f;
  const Started s = runToEnd(f, {"--help"});
  // Asking for help is no error, so the code is 0, unlike the 2 for a bad command line.
  EXPECT_EQ(s.exitCode, 0);
  for (const char* o : {"--port", "--bind", "--db", "--token", "--cert", "--key", "--max-body", "--rate-limit",
                        "--read-timeout", "--write-timeout", "--threads"})
    EXPECT_NE(s.output.find(o), std::string::npos) << o;
}

}  // namespace
}  // namespace fp::store::test
