// fluchtpunkt-store: the web text store the course's comments are kept on.
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <thread>

#include "server/open_storage.h"
#include "server/store_server.h"

using namespace fp::store;

// Exits with 2 for bad options, missing TLS support or a server that cannot be constructed, with 1
// when the storage, the listening address or the serving itself fails, and with 0 after the help
// text or a requested stop. Locals are destroyed in reverse order, so the server goes before the
// service and the service before the storage it was built on.
int main(int argc, char** argv) {
  const ParsedStoreOptions parsed = parseStoreOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::cerr << "fluchtpunkt-store: " << parsed.error << "\n" << storeUsage();
    return 2;
  }
  const StoreOptions& options = *parsed.options;
  if (options.help) {
    std::cout << storeUsage();
    return 0;
  }
  StoreLog log(std::cerr);
  if (!options.certFile.empty() && !StoreServer::tlsAvailable()) {
    log.error("this build of cpp-httplib has no TLS support: --cert and --key cannot be used");
    return 2;
  }

  // SIGINT and SIGTERM go to one waiting thread, not to whichever thread they hit.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // A new thread inherits this mask, so the block has to be in place before the first one starts;
  // a signal then stays pending until sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<TextStorage> storage;
  try {
    storage = openStorage(options.db);
  } catch (const StorageError& e) {
    log.error(std::string(e.what()) + "; not started");
    return 1;
  }
  StoreService service(*storage, log, options);
  std::unique_ptr<StoreServer> server;
  try {
    server = std::make_unique<StoreServer>(service, options);
  } catch (const std::exception& e) {
    log.error(std::string(e.what()) + "; not started");
    return 2;
  }
  const int port = server->bind();
  if (port < 0) {
    log.error("cannot listen on " + options.bind + ":" + std::to_string(options.port) +
              " (in use, or not an address of this machine); not started");
    return 1;
  }

  // Started after the last early return: destroying a std::thread that is still joinable ends the
  // process through std::terminate.
  std::thread waiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    log.info(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    server->stop();
  });
  log.info(std::string("listening on ") + (server->secure() ? "https://" : "http://") + options.bind + ":" +
           std::to_string(port) + "/ with texts in " + storage->describe() +
           (options.token.empty() ? "" : ", token required") + ", texts up to " +
           std::to_string(options.maxTextBytes) + " bytes, " +
           (options.rateLimitPerMinute > 0 ? std::to_string(options.rateLimitPerMinute) + " requests per minute and address"
                                           : "no rate limit"));
  const bool served = server->run();
  if (!served) {
    log.error("the server stopped serving unexpectedly");
    // Without a signal the waiter would sleep in sigwait and the join below would never return.
    // This one wakes it, so the log also shows "stopping on SIGTERM" in this case.
    pthread_kill(waiter.native_handle(), SIGTERM);
  }
  waiter.join();
  log.info("stopped");
  return served ? 0 : 1;
}
