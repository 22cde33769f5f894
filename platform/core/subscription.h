// Subscription: a move-only token that undoes a registration (an event listener, an
// input callback) when it is reset or destroyed. Components keep theirs with own(), so
// they end with the component.
#pragma once

#include <functional>
#include <utility>

namespace fp {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> undo) : undo_(std::move(undo)) {}
  Subscription(Subscription&& o) noexcept : undo_(std::exchange(o.undo_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      undo_ = std::exchange(o.undo_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (auto u = std::exchange(undo_, nullptr)) u();
  }
  // Forget without undoing.
  void release() { undo_ = nullptr; }
  explicit operator bool() const { return static_cast<bool>(undo_); }

 private:
  std::function<void()> undo_;
};

}  // namespace fp
