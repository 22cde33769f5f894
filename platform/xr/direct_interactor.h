// XRDirectInteractor: a hand's own collider (a trigger volume on its node). Everything
// its volume touches that belongs to an interactable is a target, nearest to its attach
// point first. XRSocketInteractor: a place that takes an interactable put into its
// volume and holds it at its attach point; it selects what is in reach as soon as no one
// else holds it, and waits recycleDelayTime after losing one before taking it again.
// Main thread only.
#pragma once

#include <vector>

#include "platform/physics/contact.h"
#include "platform/xr/interactor.h"

namespace fp {

class Collider;

// The colliders touching an interactor's trigger volume.
class ContactTracker {
 public:
  void enter(Collider& c);
  void exit(Collider& c);
  // Drops colliders that were switched off or destroyed without leaving.
  void prune();
  void clear() { touching_.clear(); }
  std::vector<Collider*> touching() const;

 private:
  std::vector<Ref<Collider>> touching_;
};

class XRDirectInteractor : public XRBaseControllerInteractor, public ContactHandler {
 public:
  void onTriggerEnter(Collider& other) override { contacts_.enter(other); }
  void onTriggerExit(Collider& other) override { contacts_.exit(other); }

 protected:
  void onDisable() override;
  void getValidTargets(std::vector<XRBaseInteractable*>& out) override;

 private:
  ContactTracker contacts_;
};

class XRSocketInteractor : public XRBaseInteractor, public ContactHandler {
 public:
  // ---- settings
  bool socketActive = true;
  float recycleDelayTime = 1;  // seconds

  bool isHoverActive() override { return socketActive && XRBaseInteractor::isHoverActive(); }
  bool isSelectActive() override { return socketActive && XRBaseInteractor::isSelectActive(); }
  bool canSelect(XRBaseInteractable& i) override;
  void onTriggerEnter(Collider& other) override { contacts_.enter(other); }
  void onTriggerExit(Collider& other) override { contacts_.exit(other); }

 protected:
  void onDisable() override;
  void getValidTargets(std::vector<XRBaseInteractable*>& out) override;
  void onSelectExited(XRBaseInteractable& i) override;

 private:
  ContactTracker contacts_;
  Ref<XRBaseInteractable> lastRemoved_;
  double lastRemovedTime_ = -1e9;
};

}  // namespace fp
