/*
 * Runs one forked child per trial: the child reports finished pieces through a pipe, the parent
 * waits for the warm-up, sleeps a random while, kills and reaps it, then passes the last number
 * read to the caller's check. The plain form wraps the marked one, so both share a single loop.
 * The write flag lives in memory mapped before the first fork, so the parent can still read what
 * the child last stored in it once the child is dead.
 */
#include "tests/support/kill_trials.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

namespace fp::test {

namespace {
using Clock = std::chrono::steady_clock;

// End of file, an error and a short read all count as no report, which ends the reading loops.
bool readReport(int fd, int& n) { return ::read(fd, &n, sizeof n) == static_cast<ssize_t>(sizeof n); }
}  // namespace

int runKillTrials(const KillTrialOptions& options, const std::function<void(const std::function<void(int)>&)>& work,
                  const std::function<void(int)>& check) {
  return runMarkedKillTrials(
             options,
             [&](KillTrialChild& child) {
               work([&child](int n) { child.report(n); });
             },
             check)
      .killed;
}

int killTrialsFromEnvironment(int fallback) {
  const char* v = std::getenv("FP_KILL_TRIALS");
  if (!v || !*v) return fallback;
  const int n = std::atoi(v);
  // atoi gives 0 for text that is no number, so such text, zero and negative counts all end in the
  // fallback.
  return n > 0 ? n : fallback;
}

KillTrialFigures runMarkedKillTrials(const KillTrialOptions& options, const std::function<void(KillTrialChild&)>& work,
                                     const std::function<void(int)>& check) {
  // One flag shared with every child: set while the child is inside a write.
  void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    ADD_FAILURE() << "no shared memory";
    return {};
  }
  auto* writing = new (shared) std::atomic<int>(0);
  struct Unmap {
    void* p;
    ~Unmap() { ::munmap(p, sizeof(std::atomic<int>)); }
  } unmap{shared};
  struct Child : KillTrialChild {
    int fd;
    std::atomic<int>* flag;
    Child(int f, std::atomic<int>* w) : fd(f), flag(w) {}
    void report(int n) override {
      // An int is far below the size up to which pipe writes are atomic, so a kill cannot leave
      // half a number behind.
      if (::write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(1);
    }
    void inside(bool w) override { flag->store(w ? 1 : 0); }
  };
  KillTrialFigures figures;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("kill trials seeded with " + std::to_string(seed));
  std::mt19937 random(seed);
  for (int trial = 0; trial < options.trials; ++trial) {
    writing->store(0);
    int fds[2];
    if (::pipe(fds) != 0) {
      ADD_FAILURE() << "no pipe";
      return figures;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      ADD_FAILURE() << "no fork";
      return figures;
    }
    if (pid == 0) {
      ::close(fds[0]);
      Child child(fds[1], writing);
      work(child);
      ::_exit(3);  // work must not return
    }
    ::close(fds[1]);
    // Starting at -1 makes last + 1 the number of reports read, as pieces are numbered from 0.
    int last = -1, n = 0;
    const auto start = Clock::now();
    while (last + 1 < options.warmupReports && readReport(fds[0], n)) last = n;
    const bool warmedUp = last + 1 >= options.warmupReports;
    if (warmedUp) {
      // Two reports in 10 ms make a piece 5 ms; with a delaySpan of 4 the sleep is up to 20 ms.
      const auto piece = (Clock::now() - start) / std::max(1, options.warmupReports);
      std::uniform_real_distribution<double> draw(0, options.delaySpan);
      std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(piece * draw(random)));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (readReport(fds[0], n)) last = n;  // reports that raced the kill
    ::close(fds[0]);
    if (!warmedUp || !WIFSIGNALED(status)) {
      ADD_FAILURE() << "trial " << trial << ": the child stopped on its own (status " << status << ")";
      continue;
    }
    ++figures.killed;
    // The child has been reaped, so the flag can no longer change.
    if (writing->load() != 0) ++figures.killedInsideAWrite;
    SCOPED_TRACE("trial " + std::to_string(trial) + ", last piece reported " + std::to_string(last));
    check(last);
    // A fatal assertion leaves only `check` itself, so the loop has to stop on its own.
    if (::testing::Test::HasFatalFailure()) break;
  }
  return figures;
}

}  // namespace fp::test
