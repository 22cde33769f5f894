// Watched<T>: a public setting of a component whose writes the component hears of at
// once (Component::onSettingChanged). It reads as the value itself, so code and scenes
// use it like a plain field; a service that mirrors the setting (the physics world a
// collider size) then works on the settings that were written instead of comparing every
// setting of every component at every step.
//
//   Watched<float> mass{this, 1};
//   rb.mass = 2;              // the owner hears of it
//   float m = rb.mass;        // reads the value
//
// Writing the value it already has still tells the owner. Main thread only.
#pragma once

#include <utility>

#include "platform/core/component.h"

namespace fp {

template <class T>
class Watched {
 public:
  explicit Watched(Component* owner, T value = T{}) : owner_(owner), value_(std::move(value)) {}
  Watched(const Watched&) = delete;

  Watched& operator=(const T& v) {
    value_ = v;
    owner_->onSettingChanged();
    return *this;
  }
  Watched& operator=(const Watched& o) { return *this = o.value_; }

  operator const T&() const { return value_; }
  const T& get() const { return value_; }
  const T* operator->() const { return &value_; }

 private:
  Component* owner_;
  T value_;
};

}  // namespace fp
