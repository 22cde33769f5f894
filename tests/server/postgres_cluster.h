// A PostgreSQL cluster of the tests' own: initdb and pg_ctl in a temporary folder, listening
// on a free loopback port, stopped and removed when the test program ends. As root (CI) it
// runs as the postgres system user, since initdb refuses root.
#pragma once

#include <atomic>
#include <string>

#include "tests/server/temp_folder.h"

namespace fp::store::test {

class PostgresCluster {
 public:
  // Started on first use; throws std::runtime_error with initdb's or pg_ctl's log when it fails.
  static PostgresCluster& shared();
  ~PostgresCluster();

  // A new, empty database; its URI for --db.
  std::string freshDatabase();
  int port() const { return port_; }

 private:
  PostgresCluster();
  std::string asOwner(const std::string& command) const;
  void startWatchdog();

  TempFolder folder_{"fp-pg-"};
  std::string bin_;
  int port_ = 0;
  bool asPostgresUser_ = false;
  bool running_ = false;
  std::atomic<int> databases_{0};
  int watchdogPipe_ = -1;
};

}  // namespace fp::store::test
