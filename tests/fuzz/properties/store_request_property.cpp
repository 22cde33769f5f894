// The store server's requests, parsed by the HTTP layer and answered by the store's
// routes: a request that is refused changes no stored text; one that saves appends
// exactly one version, which then loads back whole.
#include <cstring>
#include <map>
#include <sstream>

#include <httplib.h>

#include "server/entity_tag.h"
#include "server/store_key.h"
#include "server/store_log.h"
#include "server/store_options.h"
#include "server/store_service.h"
#include "server/text_storage.h"
#include "tests/fuzz/properties/fuzz_properties.h"

namespace fp::fuzz {
namespace {

using namespace fp::store;

// Each key's vector runs from oldest to newest, so version number n sits at index n - 1 and the
// newest is the last element. The map is public so that the property can copy it before a request
// and compare it afterwards.
class MemoryStorage : public TextStorage {
 public:
  std::map<std::string, std::vector<StoredText>> texts;

  std::string describe() const override { return "memory"; }
  std::optional<StoredText> newest(const std::string& key) override {
    auto it = texts.find(key);
    if (it == texts.end() || it->second.empty()) return std::nullopt;
    return it->second.back();
  }
  std::optional<StoredText> version(const std::string& key, std::int64_t number) override {
    auto it = texts.find(key);
    // Numbers count from 1: with two stored texts, 1 and 2 are answered, while 0 and 3 give
    // nullopt. The test must come before the cast below, where a 0 or negative number would wrap
    // to a huge index.
    if (it == texts.end() || number < 1 || number > static_cast<std::int64_t>(it->second.size())) return std::nullopt;
    return it->second[static_cast<size_t>(number - 1)];
  }
  std::vector<VersionInfo> versions(const std::string& key) override {
    std::vector<VersionInfo> out;
    if (auto it = texts.find(key); it != texts.end())
      for (const auto& t : it->second) out.push_back(t.info);
    return out;
  }
  SaveOutcome append(const std::string& key, const NewText& text, const SavePrecondition& precondition) override {
    auto n = newest(key);
    std::optional<VersionInfo> info = n ? std::optional(n->info) : std::nullopt;
    // The precondition sees the newest version's info, or nullopt for a key without versions. A
    // refusal returns before anything is written and hands that info back; an empty precondition,
    // as the seed uses, lets every save through.
    if (precondition && !precondition(info)) return {false, {}, info};
    StoredText s{nextVersion(info, text), text.text};
    texts[key].push_back(s);
    return {true, s.info, std::nullopt};
  }
};

// One request's bytes in, the answer's bytes out.
class BufferStream : public httplib::Stream {
 public:
  explicit BufferStream(std::string_view in) : in_(in) {}
  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    // Hands out at most what is left. At the end of the input n is 0, the usual end of stream, so
    // a request cut short ends the parse instead of waiting for more bytes.
    const size_t n = std::min(size, in_.size() - pos_);
    std::memcpy(ptr, in_.data() + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    out.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 40000;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 8787;
  }
  socket_t socket() const override { return 0; }
  std::string out;

 private:
  // A view, not a copy: the request's bytes must outlive the stream.
  std::string_view in_;
  size_t pos_ = 0;
};

// process_request is not public in httplib's Server, so a subclass is needed to run one request
// straight from a buffer, without a port or a listening thread.
class RequestServer : public httplib::Server {
 public:
  // The answer's status (0 when none was written) and body.
  std::pair<int, std::string> answer(std::string_view request) {
    BufferStream s(request);
    bool closed = false;
    process_request(s, true, closed, nullptr);
    int status = 0;
    // "HTTP/1.1 " is 9 characters long, so the status digits are at 9 to 11 and at least 12 bytes
    // are needed: "HTTP/1.1 200 OK" gives 200.
    if (s.out.rfind("HTTP/1.1 ", 0) == 0 && s.out.size() >= 12) status = std::atoi(s.out.substr(9, 3).c_str());
    const size_t bodyAt = s.out.find("\r\n\r\n");
    return {status, bodyAt == std::string::npos ? std::string() : s.out.substr(bodyAt + 4)};
  }
};

constexpr size_t kMaxText = 4096;

// Members are built in this order and destroyed in reverse: logText exists before the log that
// writes to it, and the service goes before the storage it was built on. The server goes first of
// all, while the service whose routes it holds is still there.
struct Fixture {
  MemoryStorage storage;
  std::ostringstream logText;
  StoreLog log{logText};
  StoreOptions options;
  std::unique_ptr<StoreService> service;
  RequestServer server;

  Fixture() {
    options.rateLimitPerMinute = 0;
    options.maxTextBytes = kMaxText;
    service = std::make_unique<StoreService>(storage, log, options);
    service->install(server);
  }
};

}  // namespace

// Each input gets a new fixture, so no input sees what an earlier one stored and a finding replays
// the same way alone.
void checkStoreRequest(std::string_view data) {
  Fixture f;
  NewText seed{"{\"comments\":[]}", "2026-12-24T18:00:00.000Z", "127.0.0.1", textDigest("{\"comments\":[]}")};
  f.storage.append("default", seed, nullptr);
  const auto before = f.storage.texts;

  const auto [status, body] = f.server.answer(data);
  std::vector<std::string> grown;
  for (const auto& [key, list] : f.storage.texts) {
    auto it = before.find(key);
    const size_t had = it == before.end() ? 0 : it->second.size();
    // Checked before the loop below, which indexes the list up to the old count. A key that is new
    // has an old count of 0 and may hold one version now.
    require(list.size() >= had && list.size() <= had + 1, "a request removes or adds more than one version");
    for (size_t i = 0; i < had; ++i)
      require(list[i].text == it->second[i].text && list[i].info.number == it->second[i].info.number,
              "a request changes a stored version");
    if (list.size() > had) grown.push_back(key);
  }
  // Anything but 200 counts as refused, also 0, when the server wrote no status line.
  if (status != 200) {
    require(grown.empty(), "a refused request (" + std::to_string(status) + ") stores a text");
    return;
  }
  require(grown.size() <= 1, "one request stores texts under several keys");
  // A 200 that stored nothing, such as an answered load, has nothing more to check.
  if (grown.empty()) return;
  const std::string& key = grown[0];
  const StoredText& saved = f.storage.texts[key].back();
  require(isValidKey(key), "a text is stored under a key that is not valid");
  require(saved.text.size() <= kMaxText, "a text larger than the limit is stored");
  // The seed is version 1 of "default", so a save under that key must be number 2, and the first
  // one under a new key number 1.
  require(saved.info.number == static_cast<std::int64_t>(f.storage.texts[key].size()), "a stored version has the wrong number");
  require(saved.info.digest == textDigest(saved.text), "a stored version has another text's digest");
  const auto [loadStatus, loaded] =
      f.server.answer("GET /load.php?key=" + key + " HTTP/1.1\r\nHost: store\r\nConnection: close\r\n\r\n");
  require(loadStatus == 200 && loaded == saved.text, "a stored text does not load back whole");
}

}  // namespace fp::fuzz
