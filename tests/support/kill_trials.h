// Kill trials: a child process repeats some work, reporting each piece it completes; the
// parent kills it with SIGKILL at a moment drawn at random, so the kill lands anywhere
// inside a piece of work (between a delete and a write, inside a commit, ...), and then
// checks what the child left behind. Many trials run in one call.
#pragma once

#include <chrono>
#include <functional>

namespace fp::test {

struct KillTrialOptions {
  int trials = 20;
  // Reports to wait for before the random delay starts (so there is something to lose).
  int warmupReports = 2;
  // The delay is drawn from [0, delaySpan * the time one piece of work took in the warm-up].
  double delaySpan = 4;
};

// `work(report)` runs in the child and never returns: it calls `report(n)` after piece n
// (0, 1, 2, ...) is complete. After each kill `check(last)` runs in the parent with the
// highest n reported (-1 when none was). Test failures inside `check` are the test's.
// Returns the number of trials that were killed while at work (not before the warm-up).
int runKillTrials(const KillTrialOptions& options, const std::function<void(const std::function<void(int)>&)>& work,
                  const std::function<void(int)>& check);

}  // namespace fp::test
