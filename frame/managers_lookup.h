// The managers node (tag "Important") and the components on it, for components whose
// reference to one of them is not set in the scene: they look it up there once, when they
// first need it, and keep it. One rule for all: the first node with the tag counts, active
// or not, since a scene may hold its managers inactive while it loads. Main thread only.
#pragma once

#include "course/tags.h"
#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"

namespace fp {

inline Node* managersNode(const World* w) { return w ? w->findWithTag(tags::Important, true) : nullptr; }

// `ref` as set in the scene, or else the managers node's T (kept in `ref` from then on).
template <class T>
T* fromManagers(Ref<T>& ref, const World* w) {
  if (!ref)
    if (Node* m = managersNode(w))
      if (auto* c = m->getComponent<T>()) ref = c->template refAs<T>();
  return ref.get();
}

}  // namespace fp
