/*
 * Runs one PostgreSQL server for the whole test program and hands out databases in it. The
 * constructor finds the installed programs, creates the data folder with initdb, starts the server
 * with pg_ctl and then forks a watchdog. freshDatabase() connects to that running server and adds
 * a database under a new name. The destructor stops the server first and closes the watchdog's
 * pipe after that, which lets the watchdog clear the folder. Each initdb and pg_ctl command passes
 * through asOwner(), because these programs refuse to run as root.
 */
#include "tests/server/postgres_cluster.h"

#include <libpq-fe.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fp::store::test {
namespace {

// The newest installed server's programs.
std::string serverBin() {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  // With the error code a missing folder gives an empty loop instead of an exception, so the
  // clearer message below is the one thrown.
  for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
    if (std::filesystem::exists(e.path() / "bin" / "initdb")) found.push_back(e.path() / "bin");
  if (found.empty()) throw std::runtime_error("no PostgreSQL server under /usr/lib/postgresql (package postgresql)");
  // Compares the folder names as numbers: as text, "9" would sort after "16".
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return std::stoi(a.parent_path().filename().string()) < std::stoi(b.parent_path().filename().string());
  });
  return found.back().string();
}

}  // namespace

PostgresCluster& PostgresCluster::shared() {
  // Built on the first call, even when several threads call at once. If the constructor throws,
  // the next call tries again.
  static PostgresCluster cluster;
  return cluster;
}

std::string PostgresCluster::asOwner(const std::string& command) const {
  // The prefix covers a single command. Redirections and anything after a ";" stay with the
  // calling shell and its user.
  return asPostgresUser_ ? "runuser -u postgres -- " + command : command;
}

PostgresCluster::PostgresCluster() {
  bin_ = serverBin();
  asPostgresUser_ = geteuid() == 0;
  if (asPostgresUser_) {
    const passwd* pw = getpwnam("postgres");
    if (!pw) throw std::runtime_error("running as root, and there is no postgres user to run the cluster as");
    if (chown(folder_.path().c_str(), pw->pw_uid, pw->pw_gid) != 0)
      throw std::runtime_error("cannot hand " + folder_.path().string() + " to the postgres user");
  }
  const std::string dir = folder_.path().string();
  const std::string initdb = asOwner(bin_ + "/initdb -D " + dir + "/data -A trust -U postgres -E UTF8 --no-sync >" +
                                     dir + "/initdb.log 2>&1");
  if (std::system(initdb.c_str()) != 0)
    throw std::runtime_error("initdb failed:\n" + readFile(folder_ / "initdb.log"));
  // A few tries: the free port may be taken between looking and listening.
  for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
    port_ = freeLoopbackPort();
    // -w waits until the server answers, for up to 30 s. -k puts the Unix socket into the test's
    // own folder, so the system's socket folder is not needed. fsync=off trades crash safety for
    // speed, as the data is thrown away.
    const std::string start = asOwner(bin_ + "/pg_ctl -D " + dir + "/data -w -t 30 -l " + dir + "/server.log -o \"-p " +
                                      std::to_string(port_) + " -k " + dir +
                                      " -c listen_addresses=127.0.0.1 -c fsync=off\" start >" + dir + "/pg_ctl.log 2>&1");
    running_ = std::system(start.c_str()) == 0;
  }
  if (!running_) throw std::runtime_error("pg_ctl start failed:\n" + readFile(folder_ / "server.log"));
  startWatchdog();
}

// pg_ctl leaves the server running on its own: should this program die without its
// destructors, a child waiting on a pipe stops the cluster and removes its folder.
void PostgresCluster::startWatchdog() {
  int fds[2];
  // O_CLOEXEC keeps the write end out of programs started later; one that held it would keep the
  // watchdog waiting after this program is gone.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  const std::string dir = folder_.path().string();
  const std::string script = asOwner(bin_ + "/pg_ctl -D " + dir + "/data -m immediate -w stop") +
                             " >/dev/null 2>&1; rm -rf " + dir;
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    // With its own copy of the write end open, the child would never see the end of the pipe.
    close(fds[1]);
    char c;
    // Nothing is ever written to the pipe. read() returns 0 once the last write end is closed,
    // which the system does however the parent ends; an error such as an interrupted call just
    // loops.
    while (read(fds[0], &c, 1) != 0) {
    }
    execv("/bin/sh", const_cast<char* const*>(argv));
    // _exit skips the destructors of static objects, which belong to the parent; here they would
    // stop its server.
    _exit(127);
  }
  close(fds[0]);
  if (pid > 0) watchdogPipe_ = fds[1];
  else close(fds[1]);
}

PostgresCluster::~PostgresCluster() {
  if (running_) {
    const std::string stop =
        asOwner(bin_ + "/pg_ctl -D " + folder_.path().string() + "/data -m immediate -w stop >/dev/null 2>&1");
    [[maybe_unused]] const int rc = std::system(stop.c_str());
  }
  // The watchdog finds the cluster stopped and only removes the folder.
  if (watchdogPipe_ >= 0) close(watchdogPipe_);
}

std::string PostgresCluster::freshDatabase() {
  const std::string base = "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/";
  // The process id and an atomic counter keep names apart, between threads too: process 4711 gets
  // store_4711_1, then store_4711_2.
  const std::string name = "store_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
  // CREATE DATABASE needs a connection to an existing database, here "postgres". PQconnectdb also
  // returns an object when it fails, and PQfinish must free that as well.
  std::unique_ptr<PGconn, void (*)(PGconn*)> conn(PQconnectdb((base + "postgres").c_str()), PQfinish);
  if (PQstatus(conn.get()) != CONNECTION_OK)
    throw std::runtime_error(std::string("cannot reach the test cluster: ") + PQerrorMessage(conn.get()));
  std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQexec(conn.get(), ("CREATE DATABASE " + name).c_str()), PQclear);
  if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
    throw std::runtime_error(std::string("CREATE DATABASE failed: ") + PQerrorMessage(conn.get()));
  return base + name;
}

}  // namespace fp::store::test
