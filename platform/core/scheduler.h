// Scheduler: runs the world's timed tasks (see task.h) and resumes each when its wait
// is over. Owned by the world; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/task.h"

namespace fp {

class Component;
class Log;

class Scheduler {
 public:
  explicit Scheduler(Log& log) : log_(log) {}
  ~Scheduler();

  // Runs the task up to its first wait; returns its id (0 when it already finished).
  uint64_t start(Component* owner, Task task);
  void stop(uint64_t id);
  void stopAll(const Component* owner);
  size_t count(const Component* owner) const;
  size_t size() const { return tasks_.size(); }

  // The engine time that waits started now are measured from.
  void setClock(double now, uint64_t frame) {
    clock_.now = now;
    clock_.frame = frame;
  }
  // Resumes the tasks whose wait is over (not end-of-frame ones).
  void resumeDue();
  // Resumes the tasks waiting for the end of the frame.
  void resumeEndOfFrame();
  void clear();

 private:
  struct Entry {
    uint64_t id;
    const Component* owner;
    Task task;
    TaskWait wait;
    bool cancelled = false;
  };
  void resume(Entry& e);
  void sweep();

  Log& log_;
  TaskClock clock_;
  std::vector<std::unique_ptr<Entry>> tasks_;
  uint64_t nextId_ = 1;
  int busy_ = 0;  // inside a resume or a pass; entries are erased only when 0
};

}  // namespace fp
