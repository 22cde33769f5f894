/*
 * Answers the store's HTTP requests by translating them into calls on a TextStorage and its
 * results back into statuses, headers and bodies. A request first passes admit, then a route
 * handler, which resolves the key through keyOf before touching the storage. Refusals go through
 * refuse, exceptions become a logged 500, and the request logger adds a line for the finished
 * answer. The entity tag handed out by load or save is what a client sends back in If-Match to
 * guard its next save. Handlers run at the same time on several threads and share the storage, the
 * log and the limiter.
 */
#include "server/store_service.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "server/entity_tag.h"
#include "server/store_key.h"
#include "server/token_check.h"

namespace fp::store {
namespace {

constexpr const char* kPlainText = "text/plain; charset=utf-8";

void methodNotAllowed(httplib::Response& res, const char* allow) {
  res.status = 405;
  res.set_header("Allow", allow);
  res.set_content(std::string("method not allowed here; use ") + allow + "\n", kPlainText);
}

}  // namespace

// Storage and log are kept as references and must outlive the service; the token and the size
// limit are copied from the options.
StoreService::StoreService(TextStorage& storage, StoreLog& log, const StoreOptions& options, RateLimiter::Clock clock)
    : storage_(storage),
      log_(log),
      token_(options.token),
      maxTextBytes_(options.maxTextBytes),
      limiter_(options.rateLimitPerMinute, std::move(clock)) {}

// The handlers registered here capture this, so the service must stay alive, at the same address,
// for as long as the server can call them.
void StoreService::install(httplib::Server& server) {
  server.set_pre_routing_handler([this](const auto& req, auto& res) { return admit(req, res); });
  server.Get("/load.php", [this](const auto& req, auto& res) { load(req, res); });
  server.Post("/save.php", [this](const auto& req, auto& res) { save(req, res); });
  server.Get("/versions", [this](const auto& req, auto& res) { listVersions(req, res); });
  server.Get("/save.php", [](const auto&, auto& res) { methodNotAllowed(res, "POST"); });
  for (const char* path : {"/load.php", "/versions"}) {
    server.Post(path, [](const auto&, auto& res) { methodNotAllowed(res, "GET"); });
    server.Put(path, [](const auto&, auto& res) { methodNotAllowed(res, "GET"); });
    server.Delete(path, [](const auto&, auto& res) { methodNotAllowed(res, "GET"); });
  }
  server.Put("/save.php", [](const auto&, auto& res) { methodNotAllowed(res, "POST"); });
  server.Delete("/save.php", [](const auto&, auto& res) { methodNotAllowed(res, "POST"); });

  // The exception's message goes only to the log; the client gets a fixed text. Rethrowing is the
  // way to reach the message, and something thrown that is not a std::exception keeps "unknown
  // failure".
  server.set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string why = "unknown failure";
    try {
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      why = e.what();
    } catch (...) {
    }
    log_.error(req.method + " " + req.path + " failed: " + why);
    res.status = 500;
    res.set_content("the store failed; nothing was changed\n", kPlainText);
  });
  // Answers the library makes itself (unknown path, body too large, broken form) get a text.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // The library calls this handler for error statuses set by the routes and by admit too, so a
    // body that is already there must be kept or their specific reasons would be lost.
    if (!res.body.empty()) return;
    const char* why = res.status == 404   ? "no such page\n"
                      : res.status == 413 ? "the request is too large\n"
                      : res.status == 400 ? "the request could not be read\n"
                                          : "the request failed\n";
    res.set_content(why, kPlainText);
  });
  // The target includes the query, so the key and version asked for show up in the line, while the
  // token travels in a header and stays out. A request turned down by refuse gets two lines: the
  // reason there and the status here.
  server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    const std::string line = req.method + " " + req.target + " " + std::to_string(res.status) + " from " + req.remote_addr;
    if (res.status >= 500)
      log_.error(line);
    else if (res.status >= 400)
      log_.warning(line);
    else
      log_.info(line);
  });
}

// Handled ends the request with the answer set here; Unhandled lets routing go on. The rate is
// checked before the token, so requests with a wrong token use up the client's allowance as well.
httplib::Server::HandlerResponse StoreService::admit(const httplib::Request& req, httplib::Response& res) {
  int retryAfter = 0;
  if (!limiter_.admit(req.remote_addr, retryAfter)) {
    res.status = 429;
    res.set_header("Retry-After", std::to_string(retryAfter));
    res.set_content("too many requests; try again in " + std::to_string(retryAfter) + " s\n", kPlainText);
    return httplib::Server::HandlerResponse::Handled;
  }
  // The emptiness test is needed because sameToken returns false for an empty expected token,
  // which would lock everybody out of a store run without one. A missing header reads as an empty
  // string and fails against a set token.
  if (!token_.empty() && !sameToken(req.get_header_value(kTokenHeader), token_)) {
    res.status = 401;
    res.set_content(std::string("missing or wrong ") + kTokenHeader + " header\n", kPlainText);
    return httplib::Server::HandlerResponse::Handled;
  }
  return httplib::Server::HandlerResponse::Unhandled;
}

// Returns void so that a handler can answer and leave in one statement, "return refuse(...)".
// Headers set earlier, such as the ETag of a 412, are kept.
void StoreService::refuse(httplib::Response& res, int status, const std::string& why, const httplib::Request& req) {
  log_.warning(req.method + " " + req.path + " from " + req.remote_addr + " refused: " + why);
  res.status = status;
  res.set_content(why + "\n", kPlainText);
}

// An empty result means the response is already filled in, so callers must return at once without
// writing to it.
std::string StoreService::keyOf(const httplib::Request& req, httplib::Response& res) {
  if (!req.has_param("key")) return std::string(kDefaultKey);
  // "?key=a&key=b" is refused instead of silently picking one of the two. "?key=" counts as given
  // and goes on to the validity check, not to the default key.
  if (req.get_param_value_count("key") != 1) {
    refuse(res, 400, "give one key", req);
    return {};
  }
  std::string key = req.get_param_value("key");
  if (!isValidKey(key)) {
    refuse(res, 400, "a key is 1 to 64 letters, digits, '_' or '-'", req);
    return {};
  }
  return key;
}

void StoreService::load(const httplib::Request& req, httplib::Response& res) {
  const std::string key = keyOf(req, res);
  if (key.empty()) return;
  std::optional<StoredText> found;
  if (req.has_param("version")) {
    const std::string v = req.get_param_value("version");
    std::int64_t n = 0;
    const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole value must be consumed: "3" passes, "3x" stops early, "0" and "-2" fall below 1,
    // and a number too large for 64 bits sets ec.
    if (ec != std::errc() || p != v.data() + v.size() || n < 1)
      return refuse(res, 400, "a version is a whole number from 1", req);
    found = storage_.version(key, n);
    if (!found) return refuse(res, 404, "no version " + v + " of '" + key + "'", req);
  } else {
    found = storage_.newest(key);
    if (!found) {
      res.status = 404;
      res.set_content("nothing saved under '" + key + "' yet\n", kPlainText);
      return;
    }
  }
  res.status = 200;
  res.set_header("ETag", entityTag(found->info));
  res.set_header("X-Store-Version", std::to_string(found->info.number));
  res.set_header("Cache-Control", "no-store");
  res.set_content(std::move(found->text), kPlainText);
}

// Tests run from the form's shape to the text itself, and each returns before append is reached,
// so a refused request stores nothing.
void StoreService::save(const httplib::Request& req, httplib::Response& res) {
  const std::string key = keyOf(req, res);
  if (key.empty()) return;
  if (!req.is_multipart_form_data()) return refuse(res, 400, "send multipart/form-data with the field curScoreKey", req);
  const size_t count = req.files.count(kTextField);
  if (count == 0) return refuse(res, 400, "the form has no field curScoreKey; nothing saved", req);
  if (count > 1) return refuse(res, 400, "the form has the field curScoreKey more than once; nothing saved", req);
  const std::string& text = req.files.find(kTextField)->second.content;
  // A text of exactly the limit is accepted. StoreServer lets a body be 64 KiB larger than this,
  // so a text slightly over the limit still arrives here and gets the exact byte counts in its
  // answer.
  if (text.size() > maxTextBytes_)
    return refuse(res, 413, "the text has " + std::to_string(text.size()) + " bytes, more than " +
                                std::to_string(maxTextBytes_) + "; nothing saved", req);
  // An empty save would hide the text everybody loads; the course never sends one either.
  if (text.empty()) return refuse(res, 400, "the text is empty; nothing saved", req);

  // The time is taken before the storage assigns a number, so two saves running at once may get
  // times in the opposite order to their versions; rely on the number for order.
  NewText entry{text, utcNow(), req.remote_addr, textDigest(text)};
  // Stays an empty function when neither header applies, so a storage has to accept one. If both
  // headers are sent, If-Match decides.
  SavePrecondition precondition;
  if (req.has_header("If-Match")) {
    precondition = [header = req.get_header_value("If-Match")](const std::optional<VersionInfo>& newest) {
      return ifMatchAccepts(header, newest);
    };
  } else if (req.get_header_value("If-None-Match") == "*") {
    // A first save that must not replace one made meanwhile by somebody else.
    precondition = [](const std::optional<VersionInfo>& newest) { return !newest; };
  }
  // The condition is handed over instead of being tested here, since another save could land
  // between a test and the append. With two clients both holding the tag of version 3, the first
  // save becomes version 4 and the second is compared with 4 and gets a 412.
  const SaveOutcome out = storage_.append(key, entry, precondition);
  if (!out.saved) {
    // newest is absent when If-Match was sent for a key without any version; then there is no tag
    // to report and the message below says so.
    if (out.newest) res.set_header("ETag", entityTag(*out.newest));
    return refuse(res, 412,
                  out.newest ? "the text was saved again meanwhile (now version " + std::to_string(out.newest->number) +
                                   "); load it and try again; nothing saved"
                             : "nothing saved under '" + key + "' yet to match; nothing saved",
                  req);
  }
  log_.info("saved '" + key + "' version " + std::to_string(out.version.number) + " (" +
            std::to_string(out.version.size) + " bytes) from " + req.remote_addr);
  res.status = 200;
  res.set_header("ETag", entityTag(out.version));
  res.set_header("X-Store-Version", std::to_string(out.version.number));
  res.set_content("saved version " + std::to_string(out.version.number) + "\n", kPlainText);
}

void StoreService::listVersions(const httplib::Request& req, httplib::Response& res) {
  const std::string key = keyOf(req, res);
  if (key.empty()) return;
  // Starting from an explicit array makes a key without versions print as [] rather than null,
  // with status 200 where load answers 404.
  nlohmann::json list = nlohmann::json::array();
  for (const VersionInfo& v : storage_.versions(key)) {
    list.push_back({{"version", v.number},
                    {"savedAt", v.savedAt},
                    {"address", v.address},
                    {"size", v.size},
                    {"etag", entityTag(v)}});
  }
  const nlohmann::json body = {{"key", key}, {"versions", std::move(list)}};
  res.status = 200;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body.dump(2) + "\n", "application/json");
}

}  // namespace fp::store
