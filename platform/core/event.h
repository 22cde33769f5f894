// Event<A...>: a bindable event with two kinds of listeners.
//
// Persistent listeners are bound in the scene file (target component, operation name,
// optional fixed argument) and called through the component registry; run-time
// listeners are functions added by code. removeAllListeners() removes only the run-time
// ones, as scene bindings are part of the scene. A listener added while the event fires
// is called from the next invocation on; one removed then is not called again.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/subscription.h"

namespace fp {

class Component;
class Node;

class Component;

// One scene-bound call: target.op(fixedArg or the event's arguments). The call holds
// its target weakly and does nothing once the target is gone.
struct PersistentCall {
  std::string targetId;  // the reference text from the file ("#id/Type")
  // The target itself, so a copy names it by the copy's own ids rather than the file's.
  Ref<Node> targetNode;
  Ref<Component> targetComponent;
  std::string op;
  std::optional<std::any> fixedArg;
  std::string fixedArgJson;  // the fixed argument as written in the file (for copies)
  std::function<void(std::span<const std::any>)> call;
  // True when the operation is handed the event's own arguments (no fixed argument, and
  // the operation takes one); such a call can tell one notification from another.
  bool takesEventArgs = false;
};

template <class... A>
class Event {
 public:
  using Fn = std::function<void(A...)>;

  Event() : state_(std::make_shared<State>()) {}
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds a run-time listener; keep the id to remove it again.
  uint64_t addListener(Fn fn) {
    const uint64_t id = state_->next++;
    state_->runtime.emplace_back(id, std::move(fn));
    return id;
  }
  // Adds a run-time listener that is removed when the returned subscription ends.
  [[nodiscard]] Subscription subscribe(Fn fn) {
    const uint64_t id = addListener(std::move(fn));
    std::weak_ptr<State> w = state_;
    return Subscription([w, id] {
      if (auto s = w.lock()) s->remove(id);
    });
  }
  void removeListener(uint64_t id) { state_->remove(id); }
  // Removes every run-time listener; scene-bound ones stay.
  void removeAllListeners() { state_->runtime.clear(); }

  void addPersistentListener(PersistentCall call) { persistent_.push_back(std::move(call)); }
  const std::vector<PersistentCall>& persistentListeners() const { return persistent_; }
  size_t runtimeListenerCount() const { return state_->runtime.size(); }
  size_t listenerCount() const { return persistent_.size() + state_->runtime.size(); }

  // Calls the scene-bound listeners in order, then the run-time ones in order.
  void invoke(A... args) {
    invokeIf([](const PersistentCall&) { return true; }, args...);
  }
  // As invoke, but calls only the scene-bound listeners that `keep` accepts; every
  // run-time listener is called.
  template <class Keep>
  void invokeIf(Keep&& keep, A... args) {
    if (!persistent_.empty()) {
      const std::vector<PersistentCall> calls = persistent_;
      std::any packed[sizeof...(A) + 1] = {std::any(args)...};
      for (const auto& c : calls) {
        if (!c.call || !keep(c)) continue;
        if (c.fixedArg) {
          c.call(std::span<const std::any>(&*c.fixedArg, 1));
        } else {
          c.call(std::span<const std::any>(packed, sizeof...(A)));
        }
      }
    }
    if (!state_->runtime.empty()) {
      const auto fns = state_->runtime;
      for (const auto& [id, fn] : fns) {
        if (state_->has(id)) fn(args...);
      }
    }
  }
  void operator()(A... args) { invoke(args...); }

 private:
  struct State {
    std::vector<std::pair<uint64_t, Fn>> runtime;
    uint64_t next = 1;
    void remove(uint64_t id) {
      for (auto it = runtime.begin(); it != runtime.end(); ++it)
        if (it->first == id) {
          runtime.erase(it);
          return;
        }
    }
    bool has(uint64_t id) const {
      for (auto& p : runtime)
        if (p.first == id) return true;
      return false;
    }
  };
  std::shared_ptr<State> state_;
  std::vector<PersistentCall> persistent_;
};

}  // namespace fp
