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

// The same, for work that marks when it is inside a write: `work(child)` calls
// `child.inside(true)` before a write and `child.inside(false)` after it, and
// `child.report(n)` after piece n. The figures say how many trials were killed at work and
// how many of those kills landed inside a write.
class KillTrialChild {
 public:
  virtual ~KillTrialChild() = default;
  virtual void report(int n) = 0;
  virtual void inside(bool writing) = 0;
};
struct KillTrialFigures {
  int killed = 0;
  int killedInsideAWrite = 0;
};
KillTrialFigures runMarkedKillTrials(const KillTrialOptions& options, const std::function<void(KillTrialChild&)>& work,
                                     const std::function<void(int)>& check);

// Trials asked for by FP_KILL_TRIALS in the environment, else `fallback`.
int killTrialsFromEnvironment(int fallback);

}  // namespace fp::test
