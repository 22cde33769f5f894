// Helpers for the GL caches, whose entries are keyed by their source's address and hold
// the source weakly: an address may come back for a new object once the old one has
// gone, sameOwner() tells the two apart, and eraseGone() drops the entries whose source
// has gone. Header only; the caches' own thread rules apply.
#pragma once

#include <iterator>
#include <memory>

namespace fp {

// Whether `w` still names the object `s` holds (compares control blocks, no locking).
template <class A, class B>
bool sameOwner(const std::weak_ptr<A>& w, const std::shared_ptr<B>& s) {
  return !w.owner_before(s) && !s.owner_before(w) && !w.expired();
}

// The same for an entry found by the address of `p`: while the object it holds is
// alive nothing else can live at that address, so it is `p` exactly when it has not gone.
template <class A, class B>
bool sameOwner(const std::weak_ptr<A>& w, B*) {
  return !w.expired();
}

// Erases the entries of a map of records with a weak `owner` whose owner has gone.
template <class Map>
void eraseGone(Map& map) {
  for (auto it = map.begin(); it != map.end();) it = it->second.owner.expired() ? map.erase(it) : std::next(it);
}

}  // namespace fp
