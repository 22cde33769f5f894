// InterfaceRef<I>: a setting that names a component by what it can do rather than by its
// type: any component implementing the interface I ("#id/Type", or "#id" for the first
// such component there). It lets a component call one kind of operation on components of
// a library it must not depend on. Like Ref, it does not own the component and reads as
// empty once the component is gone. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

template <class I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  // Empty when `c` does not implement I.
  explicit InterfaceRef(Component* c) {
    if (c && dynamic_cast<I*>(c)) component_ = c->refAs<Component>();
  }

  I* get() const { return dynamic_cast<I*>(component_.get()); }
  I* operator->() const { return get(); }
  Component* component() const { return component_.get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { component_.reset(); }

 private:
  Ref<Component> component_;
};

}  // namespace fp
