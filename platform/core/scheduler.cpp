/*
 * Keeps started coroutines in a list and drives them in passes over it. Each entry owns its task
 * and the wait record that the task's awaiters fill in; resume() clears that record and runs the
 * coroutine to its next wait or its end. Ending and stopping only mark an entry, and sweep()
 * destroys the marked ones once no resume or pass is running.
 */
#include "platform/core/scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/log.h"

namespace fp {

Scheduler::~Scheduler() { clear(); }

uint64_t Scheduler::start(Component* owner, Task task) {
  if (!task.valid()) return 0;
  auto e = std::make_unique<Entry>();
  e->id = nextId_++;
  e->owner = owner;
  e->task = std::move(task);
  e->wait.clock = &clock_;
  e->task.bindWait(&e->wait);
  e->wait.resume = e->task.handle();
  // The entry's address holds even if the task starts others and `tasks_` grows, since the vector
  // stores pointers.
  Entry* raw = e.get();
  tasks_.push_back(std::move(e));
  const uint64_t id = raw->id;
  resume(*raw);
  const bool alive = !raw->cancelled;
  sweep();
  return alive ? id : 0;
}

// The wait is cleared before the coroutine runs, because its next co_await writes a new one into
// the same record.
void Scheduler::resume(Entry& e) {
  if (e.cancelled || !e.wait.resume) return;
  auto h = e.wait.resume;
  e.wait.kind = WaitKind::None;
  e.wait.resume = {};
  e.wait.condition = nullptr;
  ++busy_;
  h.resume();
  --busy_;
  if (e.task.done()) {
    if (auto err = e.task.handle().promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& ex) {
        log_.warning(std::string("task failed: ") + ex.what());
      } catch (...) {
        log_.warning("task failed with an unknown error");
      }
    }
    e.cancelled = true;
  }
}

void Scheduler::stop(uint64_t id) {
  for (auto& e : tasks_)
    if (e->id == id) e->cancelled = true;
  sweep();
}

void Scheduler::stopAll(const Component* owner) {
  for (auto& e : tasks_)
    if (e->owner == owner) e->cancelled = true;
  sweep();
}

size_t Scheduler::count(const Component* owner) const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [&](const auto& e) {
    return e->owner == owner && !e->cancelled;
  }));
}

void Scheduler::resumeDue() {
  ++busy_;
  // Tasks started during the pass lie beyond `n` and wait for the next one.
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
    Entry& e = *tasks_[i];
    if (e.cancelled) continue;
    bool due = false;
    switch (e.wait.kind) {
      // The margin absorbs rounding: with `until` 0.3, a clock at 0.29999995 is already due.
      case WaitKind::Seconds: due = clock_.now + 1e-7 >= e.wait.until; break;
      case WaitKind::NextFrame: due = clock_.frame > e.wait.frame; break;
      case WaitKind::Until: due = !e.wait.condition || e.wait.condition(); break;
      case WaitKind::EndOfFrame:
      case WaitKind::None: break;
    }
    if (due) resume(e);
  }
  --busy_;
  sweep();
}

void Scheduler::resumeEndOfFrame() {
  ++busy_;
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
    Entry& e = *tasks_[i];
    if (!e.cancelled && e.wait.kind == WaitKind::EndOfFrame) resume(e);
  }
  --busy_;
  sweep();
}

void Scheduler::sweep() {
  if (busy_ > 0) return;
  // Destroying a coroutine frame may stop other tasks; move the dead ones out first.
  std::vector<std::unique_ptr<Entry>> dead;
  auto it = std::stable_partition(tasks_.begin(), tasks_.end(), [](const auto& e) { return !e->cancelled; });
  std::move(it, tasks_.end(), std::back_inserter(dead));
  tasks_.erase(it, tasks_.end());
  // Keeps a nested sweep() from running while frames are destroyed; what they cancel goes in a
  // later sweep.
  ++busy_;
  dead.clear();
  --busy_;
}

void Scheduler::clear() {
  for (auto& e : tasks_) e->cancelled = true;
  sweep();
}

}  // namespace fp
