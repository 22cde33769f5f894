// The command line of fluchtpunkt-store.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace fp::store {

struct StoreOptions {
  int port = 8787;                      // 0: any free port
  std::string bind = "127.0.0.1";
  std::string db = "sqlite:store.sqlite";
  std::string token;                    // empty: no token asked for
  std::string certFile;                 // with keyFile: HTTPS
  std::string keyFile;
  std::size_t maxTextBytes = 1 << 20;   // the largest text a save may carry
  int rateLimitPerMinute = 600;         // per client address; 0: none
  double readTimeoutSeconds = 5;
  double writeTimeoutSeconds = 5;
  int threads = 8;
  bool help = false;
};

struct ParsedStoreOptions {
  std::optional<StoreOptions> options;  // empty when the command line is wrong
  std::string error;
};

// `args` without the program name; "--name value" and "--name=value" both work.
ParsedStoreOptions parseStoreOptions(const std::vector<std::string>& args);

std::string storeUsage();

}  // namespace fp::store
