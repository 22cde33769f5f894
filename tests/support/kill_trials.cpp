#include "tests/support/kill_trials.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <thread>

namespace fp::test {

namespace {
using Clock = std::chrono::steady_clock;

bool readReport(int fd, int& n) { return ::read(fd, &n, sizeof n) == static_cast<ssize_t>(sizeof n); }
}  // namespace

int runKillTrials(const KillTrialOptions& options, const std::function<void(const std::function<void(int)>&)>& work,
                  const std::function<void(int)>& check) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("kill trials seeded with " + std::to_string(seed));
  std::mt19937 random(seed);
  int killedAtWork = 0;
  for (int trial = 0; trial < options.trials; ++trial) {
    int fds[2];
    if (::pipe(fds) != 0) {
      ADD_FAILURE() << "no pipe";
      return killedAtWork;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      ADD_FAILURE() << "no fork";
      return killedAtWork;
    }
    if (pid == 0) {
      ::close(fds[0]);
      work([fd = fds[1]](int n) {
        if (::write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(1);
      });
      ::_exit(3);  // work must not return
    }
    ::close(fds[1]);
    int last = -1, n = 0;
    const auto start = Clock::now();
    while (last + 1 < options.warmupReports && readReport(fds[0], n)) last = n;
    const bool warmedUp = last + 1 >= options.warmupReports;
    if (warmedUp) {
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
    ++killedAtWork;
    SCOPED_TRACE("trial " + std::to_string(trial) + ", last piece reported " + std::to_string(last));
    check(last);
    if (::testing::Test::HasFatalFailure()) break;
  }
  return killedAtWork;
}

}  // namespace fp::test
