/*
 * Keeps the hover and select links between interactors and interactables and raises their events.
 * Each link is stored twice, in the interactor's list and in the interactable's, and the
 * transitions change both sides before they run hooks and events, so handlers see the new state.
 * The pass of each frame gathers targets, exits what no longer holds, enters new selections and
 * hovers, and then lets interactors and held interactables process. Registered components hold a
 * raw pointer back to their manager, so registering, unregistering and destruction have to keep it
 * in step.
 */
#include "platform/xr/interaction_manager.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/xr/interactable.h"
#include "platform/xr/interactor.h"

namespace fp {

namespace {
template <class T>
bool contains(const std::vector<T*>& v, const T* x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}
template <class T>
void remove(std::vector<T*>& v, const T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
InteractionEvent eventOf(XRBaseInteractor& who, XRBaseInteractable& what, bool canceled) {
  InteractionEvent e;
  e.interactor = who.refAs<XRBaseInteractor>();
  e.interactable = what.refAs<XRBaseInteractable>();
  e.isCanceled = canceled;
  return e;
}
}  // namespace

// Clears the raw back pointers, so an interactor that outlives its manager finds null in onDisable
// and does not call into it. No exit events are raised here.
XRInteractionManager::~XRInteractionManager() {
  for (auto* i : interactors_) i->manager_ = nullptr;
  for (auto* i : interactables_) i->manager_ = nullptr;
}

namespace {
// The enabled managers of a world, in the order they were enabled, so that thousands of
// interactables coming alive find theirs without searching the scene each time.
class EnabledManagers : public Service {
 public:
  std::vector<Ref<XRInteractionManager>> list;
  XRInteractionManager* first() {
    std::erase_if(list, [](const Ref<XRInteractionManager>& r) { return !r || r->destroyed(); });
    for (auto& r : list)
      if (r->isActiveAndEnabled()) return r.get();
    return nullptr;
  }
};

EnabledManagers& enabledManagers(World& w) {
  if (auto* s = w.service<EnabledManagers>()) return *s;
  return w.addService(std::make_unique<EnabledManagers>());
}
}  // namespace

void XRInteractionManager::onEnable() {
  if (World* w = world()) {
    auto& list = enabledManagers(*w).list;
    // Enabling again without a disable in between still leaves a single entry.
    if (std::none_of(list.begin(), list.end(), [&](const Ref<XRInteractionManager>& r) { return r.get() == this; }))
      list.push_back(refAs<XRInteractionManager>());
  }
}

void XRInteractionManager::onDisable() {
  if (World* w = world())
    std::erase_if(enabledManagers(*w).list, [&](const Ref<XRInteractionManager>& r) { return !r || r.get() == this; });
}

XRInteractionManager* XRInteractionManager::resolve(World& world, const Ref<XRInteractionManager>& preferred) {
  // A preferred manager is taken even while it is disabled; only a destroyed one is passed over.
  if (auto* m = preferred.get(); m && !m->destroyed()) return m;
  if (auto* m = enabledManagers(world).first()) return m;
  // One that is not enabled yet (its node comes later in the scene being built).
  if (auto* m = world.findObjectOfType<XRInteractionManager>()) return m;
  Node* n = world.createNode("XR Interaction Manager");
  auto* m = n->addComponent<XRInteractionManager>();
  if (const TypeInfo* t = world.registry().find<XRInteractionManager>()) t->stamp(*m);
  return m;
}

bool XRInteractionManager::layersMeet(const XRBaseInteractor& a, const XRBaseInteractable& b) {
  // One shared bit is enough: 0b0110 and 0b0100 share 0b0100 and meet, 0b0110 and 0b0001 share
  // nothing. A mask of 0 meets nothing.
  return (a.interactionLayers & b.interactionLayers) != 0;
}

void XRInteractionManager::registerInteractor(XRBaseInteractor& i) {
  if (i.manager_ == this) return;
  // A component belongs to one manager at a time, so moving to another first ends its links in the
  // old one, as cancelled.
  if (i.manager_) i.manager_->unregisterInteractor(i);
  interactors_.push_back(&i);
  i.manager_ = this;
}

void XRInteractionManager::unregisterInteractor(XRBaseInteractor& i) {
  if (i.manager_ != this) return;
  // Walks copies because the exits erase from these same lists. Selections end before hovers, and
  // manager_ is still set while their handlers run.
  for (auto* s : std::vector<XRBaseInteractable*>(i.selected_)) selectExit(i, *s, true);
  for (auto* h : std::vector<XRBaseInteractable*>(i.hovered_)) hoverExit(i, *h, true);
  remove(interactors_, &i);
  i.manager_ = nullptr;
}

void XRInteractionManager::registerInteractable(XRBaseInteractable& i) {
  if (i.manager_ == this) return;
  if (i.manager_) i.manager_->unregisterInteractable(i);
  interactables_.push_back(&i);
  i.manager_ = this;
  // Numbers only grow, so an interactable that leaves and comes back moves to the end of the
  // processing order.
  i.registration_ = ++registrations_;
  mapDirty_ = true;
}

void XRInteractionManager::unregisterInteractable(XRBaseInteractable& i) {
  if (i.manager_ != this) return;
  for (auto* s : std::vector<XRBaseInteractor*>(i.selecting_)) selectExit(*s, i, true);
  for (auto* h : std::vector<XRBaseInteractor*>(i.hovering_)) hoverExit(*h, i, true);
  remove(interactables_, &i);
  remove(selectedInteractables_, &i);
  i.manager_ = nullptr;
  mapDirty_ = true;
}

// Looks the collider up in a map that is rebuilt on the first lookup after an interactable
// registers or leaves, so a thousand registrations in a row cost one rebuild.
XRBaseInteractable* XRInteractionManager::interactableFor(const Collider* c) {
  if (!c) return nullptr;
  if (mapDirty_) {
    colliderMap_.clear();
    for (auto* it : interactables_) {
      std::vector<Collider*> cs;
      if (!it->colliders.empty()) {
        for (auto& r : it->colliders)
          if (r) cs.push_back(r.get());
      } else if (it->node()) {
        cs = it->node()->getComponentsInChildren<Collider>(true);
      }
      for (Collider* col : cs) {
        // The nearest interactable above a collider claims it.
        auto found = colliderMap_.find(col);
        // If a door and the handle below it both gather the handle's collider, the handle gets it
        // in either order: it replaces the door, and the door cannot replace it. Between claimants
        // that are not above one another, the first registered keeps the collider.
        if (found != colliderMap_.end() && found->second.interactable->node()->isAncestorOf(it->node())) {
          found->second.interactable = it;
          continue;
        }
        if (found == colliderMap_.end()) colliderMap_[col] = {const_cast<Collider*>(col)->ref(), it};
      }
    }
    mapDirty_ = false;
  }
  auto found = colliderMap_.find(c);
  // The key is a bare address, which a new collider may get after an old one is freed; the Ref
  // tells the two apart, and a stale entry is ignored.
  if (found != colliderMap_.end() && found->second.collider.get() == c) return found->second.interactable;
  // A collider added after its interactable registered: the nearest one above it that
  // takes all of its node's colliders.
  for (const Node* n = c->node(); n; n = n->parent()) {
    for (auto* comp : n->getComponents<XRBaseInteractable>()) {
      // An interactable with its own collider list takes nothing else, so the walk passes it and
      // goes on upward.
      if (comp->manager_ != this || !comp->colliders.empty()) continue;
      // Only a find is cached. A collider without an owner repeats this walk on each lookup.
      colliderMap_[c] = {const_cast<Collider*>(c)->ref(), comp};
      return comp;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------- transitions

void XRInteractionManager::hoverEnter(XRBaseInteractor& who, XRBaseInteractable& what) {
  if (contains(who.hovered_, &what)) return;
  // Read before the new hover is added, as the list is not empty afterwards.
  const bool first = what.hovering_.empty();
  who.hovered_.push_back(&what);
  what.hovering_.push_back(&who);
  const InteractionEvent e = eventOf(who, what, false);
  what.onHoverEntered(e);
  who.hoverEntered.invoke(e);
  if (first) what.firstHoverEntered.invoke(e);
  what.hoverEntered.invoke(e);
}

void XRInteractionManager::hoverExit(XRBaseInteractor& who, XRBaseInteractable& what, bool canceled) {
  if (!contains(who.hovered_, &what)) return;
  remove(who.hovered_, &what);
  remove(what.hovering_, &who);
  const InteractionEvent e = eventOf(who, what, canceled);
  what.onHoverExited(e);
  who.hoverExited.invoke(e);
  what.hoverExited.invoke(e);
  // Tested after the other handlers ran: one that hovers the interactable again holds this event
  // back.
  if (what.hovering_.empty()) what.lastHoverExited.invoke(e);
}

void XRInteractionManager::selectEnter(XRBaseInteractor& who, XRBaseInteractable& what) {
  if (contains(who.selected_, &what)) return;
  // One thing per interactor; one holder for single-select interactables.
  for (auto* old : std::vector<XRBaseInteractable*>(who.selected_)) selectExit(who, *old);
  // When hand B takes what hand A holds, A exits first, with its events. The list is then empty,
  // so B's entry counts as a first one again.
  if (what.selectMode == InteractableSelectMode::Single)
    for (auto* other : std::vector<XRBaseInteractor*>(what.selecting_)) selectExit(*other, what);
  const bool first = what.selecting_.empty();
  who.selected_.push_back(&what);
  what.selecting_.push_back(&who);
  if (first && what.manager_ == this && !contains(selectedInteractables_, &what)) {
    // Inserted by registration number: with 2 and 7 already held, 5 goes in before 7.
    const auto at = std::find_if(selectedInteractables_.begin(), selectedInteractables_.end(),
                                 [&](const XRBaseInteractable* t) { return t->registration_ > what.registration_; });
    selectedInteractables_.insert(at, &what);
  }
  const InteractionEvent e = eventOf(who, what, false);
  who.onSelectEntering(what);
  what.onSelectEntered(e);
  who.selectEntered.invoke(e);
  if (first) what.firstSelectEntered.invoke(e);
  what.selectEntered.invoke(e);
}

void XRInteractionManager::selectExit(XRBaseInteractor& who, XRBaseInteractable& what, bool canceled) {
  if (!contains(who.selected_, &what)) return;
  remove(who.selected_, &what);
  remove(what.selecting_, &who);
  // It stays in the processed list while another interactor still holds it.
  if (what.selecting_.empty()) remove(selectedInteractables_, &what);
  const InteractionEvent e = eventOf(who, what, canceled);
  what.onSelectExited(e);
  // The selection is already unlinked here, so the interactor can ask hasSelection() whether it
  // holds anything else.
  who.onSelectExited(what);
  who.selectExited.invoke(e);
  what.selectExited.invoke(e);
  if (what.selecting_.empty()) what.lastSelectExited.invoke(e);
}

// Changes no list and checks nothing; pairing it with deactivate is up to the caller, as the
// controller interactor does with a list of its own.
void XRInteractionManager::activate(XRBaseInteractor& who, XRBaseInteractable& what) {
  const InteractionEvent e = eventOf(who, what, false);
  what.onActivated(e);
  what.activated.invoke(e);
}

void XRInteractionManager::deactivate(XRBaseInteractor& who, XRBaseInteractable& what) {
  const InteractionEvent e = eventOf(who, what, false);
  what.onDeactivated(e);
  what.deactivated.invoke(e);
}

// ---------------------------------------------------------------- the frame

void XRInteractionManager::update(float dt) { processInteractions(dt); }

void XRInteractionManager::processInteractions(float dt) {
  World* w = world();
  if (w) {
    // A second call in the same frame returns at once, so a direct call takes the place of that
    // frame's update. Without a world there is no such limit.
    if (processedFrame_ == w->frameCount()) return;
    processedFrame_ = w->frameCount();
  }
  // Handlers may register or unregister: walk copies, and skip what left meanwhile.
  const auto list = interactors_;
  auto alive = [&](XRBaseInteractor* i) { return i->manager_ == this && i->isActiveAndEnabled(); };
  auto usable = [&](XRBaseInteractable* t) { return t->manager_ == this && t->isActiveAndEnabled(); };
  // Targets are gathered for the whole list before any transition below, so the handlers of one
  // hand's transitions do not affect what the next hand's search finds.
  for (auto* i : list)
    if (alive(i)) i->preprocess(dt);

  // Exits for all interactors come before the first enter, so what one hand lets go of here is
  // already free when another hand's turn to select comes.
  for (auto* i : list) {
    if (!alive(i)) continue;
    for (auto* s : std::vector<XRBaseInteractable*>(i->selected_)) {
      // With keepSelectedTargetValid, a held object that left the valid targets stays held for as
      // long as the other tests pass.
      const bool keep = i->isSelectActive() && i->canSelect(*s) && s->isSelectableBy(*i) &&
                        (i->keepSelectedTargetValid || contains(i->valid_, s));
      if (!keep) selectExit(*i, *s);
    }
    for (auto* h : std::vector<XRBaseInteractable*>(i->hovered_)) {
      // Hovers have no such setting: leaving the valid targets ends them.
      const bool keep = i->isHoverActive() && contains(i->valid_, h) && i->canHover(*h) && h->isHoverableBy(*i);
      if (!keep) hoverExit(*i, *h);
    }
  }
  for (auto* i : list) {
    if (!alive(i)) continue;
    if (!i->startingDone_) {
      // Set before the attempt, so the starting selection is tried once and not again, even if its
      // interactable is not with this manager yet. It skips the layer and select tests of the
      // normal path, but the exit step of the next frame applies its own.
      i->startingDone_ = true;
      if (auto* s = i->startingSelectedInteractable.get(); s && s->manager_ == this) selectEnter(*i, *s);
    }
    // A copy, because a handler below may disable the interactor, which clears valid_.
    const auto valid = i->valid_;
    if (!i->hasSelection() && i->isSelectActive()) {
      // Targets come nearest first, so the nearest that passes every test wins; a farther one gets
      // its chance only when the nearer ones refuse.
      for (auto* t : valid) {
        if (!usable(t) || !layersMeet(*i, *t)) continue;
        if (i->canSelect(*t) && t->isSelectableBy(*i)) {
          selectEnter(*i, *t);
          break;
        }
      }
    }
    // Hovering is not limited to one target, and the one just selected can be hovered too.
    if (i->isHoverActive()) {
      for (auto* t : valid) {
        if (!usable(t) || !layersMeet(*i, *t)) continue;
        if (!i->isHovering(t) && i->canHover(*t) && t->isHoverableBy(*i)) hoverEnter(*i, *t);
      }
    }
  }
  // Runs after resolving, so a trigger press acts on a selection made in this same pass.
  for (auto* i : list)
    if (alive(i)) i->process(dt);
  // Walks a copy and asks isSelected() again, since processing one interactable may release
  // another.
  for (auto* t : std::vector<XRBaseInteractable*>(selectedInteractables_))
    if (usable(t) && t->isSelected()) t->processInteractable(dt, false);
}

void XRInteractionManager::lateUpdate(float dt) {
  for (auto* t : std::vector<XRBaseInteractable*>(selectedInteractables_))
    if (t->manager_ == this && t->isSelected() && t->isActiveAndEnabled()) t->processInteractable(dt, true);
}

void XRInteractionManager::dumpState(nlohmann::json& out) const {
  out["interactors"] = interactors_.size();
  out["interactables"] = interactables_.size();
}

}  // namespace fp
