/*
 * Keeps the colliders inside a hand's or a socket's trigger volume and turns them into a list of
 * interactables, nearest first. Trigger events fill the tracker; getValidTargets prunes it and
 * asks the interaction manager which interactable each collider belongs to. The socket adds its
 * own refusals in canSelect, using what onSelectExited noted about the last object it lost.
 */
#include "platform/xr/direct_interactor.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/xr/interactable.h"
#include "platform/xr/interaction_manager.h"

namespace fp {

// A collider is listed once however often it is reported, so a single exit removes it.
void ContactTracker::enter(Collider& c) {
  for (auto& r : touching_)
    if (r.get() == &c) return;
  touching_.push_back(c.refAs<Collider>());
}

void ContactTracker::exit(Collider& c) {
  std::erase_if(touching_, [&](const Ref<Collider>& r) { return r.get() == &c; });
}

void ContactTracker::prune() {
  std::erase_if(touching_, [](const Ref<Collider>& r) {
    Collider* c = r.get();
    return !c || !c->isActiveAndEnabled() || !c->inPhysicsWorld();
  });
}

std::vector<Collider*> ContactTracker::touching() const {
  std::vector<Collider*> out;
  for (auto& r : touching_)
    if (Collider* c = r.get()) out.push_back(c);
  return out;
}

namespace {
// Clears out first, so without a manager the caller gets an empty list and not the previous one.
// An interactable touched with several colliders is entered once.
void targetsFrom(ContactTracker& contacts, XRInteractionManager* m, const Vec3& from,
                 std::vector<XRBaseInteractable*>& out) {
  out.clear();
  contacts.prune();
  if (!m) return;
  for (Collider* c : contacts.touching()) {
    XRBaseInteractable* t = m->interactableFor(c);
    if (t && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  }
  // The stable sort keeps contact order among equals. Objects whose bounds contain the attach
  // point all have distance 0, and they would otherwise have no fixed order between calls.
  std::stable_sort(out.begin(), out.end(), [&](XRBaseInteractable* a, XRBaseInteractable* b) {
    return a->distanceSqrTo(from) < b->distanceSqrTo(from);
  });
}
}  // namespace

void XRDirectInteractor::onDisable() {
  contacts_.clear();
  XRBaseControllerInteractor::onDisable();
}

void XRDirectInteractor::getValidTargets(std::vector<XRBaseInteractable*>& out) {
  targetsFrom(contacts_, manager(), attachNode() ? attachNode()->position() : Vec3(0), out);
}

void XRSocketInteractor::onDisable() {
  contacts_.clear();
  XRBaseInteractor::onDisable();
}

void XRSocketInteractor::getValidTargets(std::vector<XRBaseInteractable*>& out) {
  targetsFrom(contacts_, manager(), attachNode() ? attachNode()->position() : Vec3(0), out);
}

bool XRSocketInteractor::canSelect(XRBaseInteractable& i) {
  if (!XRBaseInteractor::canSelect(i)) return false;
  // Only what nobody else holds: a hand lets go, then the socket takes it.
  for (auto* holder : i.interactorsSelecting())
    if (holder != this) return false;
  // With a delay of 1, an object lost at time 10 is refused at 10.5 and accepted from 11 on. Only
  // the last lost object has to wait, and one the socket is still holding is exempt, so the delay
  // cannot break a running hold.
  if (!isSelecting(&i) && lastRemoved_.get() == &i && world() &&
      world()->time() - lastRemovedTime_ < recycleDelayTime)
    return false;
  return true;
}

void XRSocketInteractor::onSelectExited(XRBaseInteractable& i) {
  XRBaseInteractor::onSelectExited(i);
  lastRemoved_ = i.refAs<XRBaseInteractable>();
  lastRemovedTime_ = world() ? world()->time() : 0;
}

}  // namespace fp
