// Ref<T>: a non-owning handle to a node or component that reads as absent (null)
// once its target has been destroyed, never as freed memory.
//
// Nodes and components are owned by their parent through shared_ptr; every other
// holder keeps a Ref. Destruction is deferred to the end of the frame, so a raw
// pointer taken from a Ref stays valid until then. Main thread only: get() reads the
// target's count instead of locking it (no atomic writes), which holds while nothing
// else releases the owners meanwhile.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace fp {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& p) : p_(p), raw_(p.get()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : p_(o.weak()), raw_(o.get()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const std::shared_ptr<U>& p) : p_(std::shared_ptr<T>(p)), raw_(p.get()) {}

  // The target, or nullptr when it is gone or was never set.
  T* get() const { return p_.expired() ? nullptr : raw_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return !p_.expired(); }
  bool alive() const { return !p_.expired(); }
  void reset() {
    p_.reset();
    raw_ = nullptr;
  }

  const std::weak_ptr<T>& weak() const { return p_; }
  std::shared_ptr<T> lock() const { return p_.lock(); }

  // Same target (two empty handles are equal; a dead handle equals nothing alive).
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  std::weak_ptr<T> p_;
  T* raw_ = nullptr;  // the target while p_ has not expired
};

// Ref to an object that derives from enable_shared_from_this somewhere up its bases.
template <class T>
Ref<T> refTo(T* p) {
  if (!p) return {};
  return Ref<T>(std::static_pointer_cast<T>(p->shared_from_this()));
}

}  // namespace fp
