// sameOwner: whether a weak_ptr still names the object a shared_ptr holds. The GL
// caches key their entries by the source's address and keep it weakly; an address may
// come back for a new object once the old one has gone, and this tells the two apart.
#pragma once

#include <memory>

namespace fp {

// Compares control blocks, without locking the weak_ptr.
template <class A, class B>
bool sameOwner(const std::weak_ptr<A>& w, const std::shared_ptr<B>& s) {
  return !w.owner_before(s) && !s.owner_before(w) && !w.expired();
}

}  // namespace fp
