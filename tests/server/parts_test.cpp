// The store's small parts: tags and If-Match, the token test, keys, the command line, the
// --db setting and the rate limiter on a fake clock.
#include <gtest/gtest.h>

#include <vector>

#include "server/entity_tag.h"
#include "server/open_storage.h"
#include "server/rate_limiter.h"
#include "server/store_key.h"
#include "server/store_options.h"
#include "server/token_check.h"

namespace fp::store {
namespace {

// Sets just the number and the digest, the two values the expected tags below are made of.
VersionInfo version(std::int64_t n, const std::string& text) {
  VersionInfo v;
  v.number = n;
  v.digest = textDigest(text);
  return v;
}

TEST(EntityTag, NamesTheNumberAndTheText) {
  // The digest has a fixed length, even for an empty text.
  EXPECT_EQ(textDigest("").size(), 16u);
  EXPECT_NE(textDigest("a"), textDigest("b"));
  EXPECT_EQ(entityTag(version(3, "x")), "\"3-" + textDigest("x") + "\"");
  // The same number with another text gives another tag, so a tag does not rest on the number
  // alone.
  EXPECT_NE(entityTag(version(1, "x")), entityTag(version(1, "y")));
}

TEST(EntityTag, IfMatchCases) {
  const auto v2 = version(2, "two");
  const std::string tag = entityTag(v2);
  struct Case {
    std::string header;
    bool withNewest;
    bool accepted;
  };
  // A header may list several tags, with blanks around them, and one match is enough. "*" needs
  // some version to exist. Weak tags, unquoted tags and an empty header match nothing, and neither
  // does version 1 with the very text of version 2, since the number counts too.
  const Case cases[] = {
      {tag, true, true},
      {" " + tag + " ", true, true},
      {"\"a\", " + tag, true, true},
      {tag + ",\"b\"", true, true},
      {"*", true, true},
      {"*", false, false},
      {tag, false, false},
      {"W/" + tag, true, false},
      {entityTag(version(1, "two")), true, false},
      {"", true, false},
      {"2-" + textDigest("two"), true, false},  // unquoted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    // nullopt means that nothing is stored under the key yet; then even the tag of v2 is refused.
    EXPECT_EQ(ifMatchAccepts(c.header, c.withNewest ? std::optional(v2) : std::nullopt), c.accepted);
  }
}

TEST(TokenCheck, OnlyTheSameBytesPass) {
  EXPECT_TRUE(sameToken("secret", "secret"));
  // Guesses that are too short, too long, or of the right length with one byte changed, at the
  // front or at the end.
  for (const char* g : {"", "secre", "secrets", "Secret", "secreu", "xsecret"}) EXPECT_FALSE(sameToken(g, "secret")) << g;
  // Two empty strings are equal, yet they do not pass: an empty token can't be met by sending
  // none.
  EXPECT_FALSE(sameToken("", ""));
}

TEST(StoreKey, Rules) {
  for (const std::string& k : std::vector<std::string>{"default", "lesson_intro", "Lesson-2", "a", std::string(64, 'z')}) EXPECT_TRUE(isValidKey(k)) << k;
  // The last string is built with its length, 3. Without it the constructor would stop at the zero
  // byte and test the valid key "a".
  for (const std::string& k : std::vector<std::string>{"", "a b", "a/b", "a.b", "ä", "x'--", std::string(65, 'z'), std::string("a\0b", 3)})
    EXPECT_FALSE(isValidKey(k)) << k;
}

TEST(StoreOptions, DefaultsAreTheSafeOnes) {
  const auto p = parseStoreOptions({});
  // ASSERT, not EXPECT, because the lines below dereference options, which is empty after an
  // error.
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_EQ(p.options->port, 8787);
  EXPECT_EQ(p.options->bind, "127.0.0.1");
  // 1u << 20 is 1048576 bytes, or 1 MiB.
  EXPECT_EQ(p.options->maxTextBytes, 1u << 20);
  EXPECT_GT(p.options->rateLimitPerMinute, 0);
  EXPECT_TRUE(p.options->token.empty());
  EXPECT_TRUE(p.options->certFile.empty());
}

TEST(StoreOptions, RunShsCommandLineAndEverySetting) {
  // Mixes the two ways to give a value, "--db x" and "--token=x". The 0 for --rate-limit is a
  // valid setting, unlike a 0 for --max-body in the next test.
  const auto p = parseStoreOptions({"--port", "8787", "--bind", "127.0.0.1", "--db", "/data/store.sqlite", "--token=t0k",
                                    "--cert", "c.pem", "--key", "k.pem", "--max-body", "2048", "--rate-limit", "0",
                                    "--read-timeout", "1.5", "--write-timeout=7", "--threads", "3"});
  ASSERT_TRUE(p.options) << p.error;
  const StoreOptions& o = *p.options;
  EXPECT_EQ(o.db, "/data/store.sqlite");
  EXPECT_EQ(o.token, "t0k");
  EXPECT_EQ(o.certFile, "c.pem");
  EXPECT_EQ(o.keyFile, "k.pem");
  EXPECT_EQ(o.maxTextBytes, 2048u);
  EXPECT_EQ(o.rateLimitPerMinute, 0);
  EXPECT_DOUBLE_EQ(o.readTimeoutSeconds, 1.5);
  EXPECT_DOUBLE_EQ(o.writeTimeoutSeconds, 7);
  EXPECT_EQ(o.threads, 3);
}

TEST(StoreOptions, BadCommandLinesSayWhat) {
  // 70000 is a number but lies above 65535, the highest port. A lone "--port" has no value after
  // it, while "--token" with an empty value does have one and is refused for what it is.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--port", "abc"}, "bad value for --port"},
      {{"--port", "70000"}, "bad value for --port"},
      {{"--port"}, "--port needs a value"},
      {{"--max-body", "0"}, "bad value for --max-body"},
      {{"--read-timeout", "-1"}, "bad value for --read-timeout"},
      {{"--rate-limit", "many"}, "bad value for --rate-limit"},
      {{"--cert", "c.pem"}, "--cert and --key go together"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--token", ""}, "bad value for --token"},
  };
  for (const auto& [args, why] : cases) {
    SCOPED_TRACE(why);
    const auto p = parseStoreOptions(args);
    EXPECT_FALSE(p.options);
    // Looks for a part of the message, so the wording around it may change.
    EXPECT_NE(p.error.find(why), std::string::npos) << p.error;
  }
}

TEST(StorageTarget, Forms) {
  struct Case {
    std::string dbOption;
    StorageKind kind;
    std::string where;
  };
  const Case cases[] = {
      {"sqlite:/a/b.sqlite", StorageKind::Sqlite, "/a/b.sqlite"},
      {"sqlite:///a/b.sqlite", StorageKind::Sqlite, "/a/b.sqlite"},
      {"sqlite:rel.sqlite", StorageKind::Sqlite, "rel.sqlite"},
      {"/home/x/.local/share/fluchtpunkt/store.sqlite", StorageKind::Sqlite, "/home/x/.local/share/fluchtpunkt/store.sqlite"},
      {"postgresql://u@h:5432/db", StorageKind::Postgres, "postgresql://u@h:5432/db"},
      {"postgres://h/db", StorageKind::Postgres, "postgres://h/db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbOption);
    const auto t = parseStorageTarget(c.dbOption);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.where, c.where);
  }
}

TEST(RateLimiter, EachAddressHasItsOwnShareThatRefills) {
  // The limiter's clock reads this variable by reference, so it has to be declared before the
  // limiter and outlive it.
  std::chrono::steady_clock::time_point now{};
  RateLimiter limiter(60, [&] { return now; });
  int retry = 0;
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(limiter.admit("10.0.0.1", retry)) << i;
  EXPECT_FALSE(limiter.admit("10.0.0.1", retry));
  // 60 a minute is one a second, so the next request is worth trying after 1 s.
  EXPECT_EQ(retry, 1);
  EXPECT_TRUE(limiter.admit("10.0.0.2", retry));
  // 2.5 s bring back 2.5 requests: two pass, and the half that remains is not enough for a third.
  now += std::chrono::milliseconds(2500);
  EXPECT_TRUE(limiter.admit("10.0.0.1", retry));
  EXPECT_TRUE(limiter.admit("10.0.0.1", retry));
  EXPECT_FALSE(limiter.admit("10.0.0.1", retry));
  // A long pause fills the share up to its size, not beyond.
  now += std::chrono::hours(1);
  // The hour would have brought 3600 requests at this rate, but the share holds 60.
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(limiter.admit("10.0.0.1", retry)) << i;
  EXPECT_FALSE(limiter.admit("10.0.0.1", retry));
}

TEST(RateLimiter, ZeroMeansNoLimit) {
  RateLimiter limiter(0);
  int retry = 0;
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(limiter.admit("a", retry));
}

}  // namespace
}  // namespace fp::store
