// The store's HTTP routes on a cpp-httplib server:
//   GET  /load.php[?key=K][&version=N]  the newest text of K (or version N), whole, with its ETag
//   POST /save.php[?key=K]              multipart field "curScoreKey": appended as K's next version;
//                                       If-Match with a tag that is no longer the newest: 412
//   GET  /versions[?key=K]              JSON list of K's versions, oldest first
// Checked before any route: the rate per client address (429) and, when set, the shared token
// in the header X-Store-Token (401). Handlers run on the server's worker threads.
#pragma once

#include <httplib.h>

#include "server/rate_limiter.h"
#include "server/store_log.h"
#include "server/store_options.h"
#include "server/text_storage.h"

namespace fp::store {

inline constexpr const char* kTextField = "curScoreKey";
inline constexpr const char* kTokenHeader = "X-Store-Token";

class StoreService {
 public:
  StoreService(TextStorage& storage, StoreLog& log, const StoreOptions& options,
               RateLimiter::Clock clock = [] { return std::chrono::steady_clock::now(); });

  // Adds the routes, the checks before them, the request log and the error answers.
  void install(httplib::Server& server);

 private:
  httplib::Server::HandlerResponse admit(const httplib::Request& req, httplib::Response& res);
  void load(const httplib::Request& req, httplib::Response& res);
  void save(const httplib::Request& req, httplib::Response& res);
  void listVersions(const httplib::Request& req, httplib::Response& res);
  // The request's key, or empty after answering 400.
  std::string keyOf(const httplib::Request& req, httplib::Response& res);
  void refuse(httplib::Response& res, int status, const std::string& why, const httplib::Request& req);

  TextStorage& storage_;
  StoreLog& log_;
  std::string token_;
  std::size_t maxTextBytes_;
  RateLimiter limiter_;
};

}  // namespace fp::store
