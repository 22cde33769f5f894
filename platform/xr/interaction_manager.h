// XRInteractionManager: resolves, once per frame, which interactor hovers and selects
// which interactable, and raises their events. Interactors and interactables register
// with the manager of their scene (one is made on its own node when a scene has none).
//
// Each frame (its update): interactors find their valid targets; selections and hovers
// that no longer hold are exited; new ones are entered (an interactable in single select
// mode leaves its previous holder first); interactors then process (activate); held
// interactables follow in the late update, after locomotion moved the rig.
// Main thread only.
#pragma once

#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class World;
class Collider;
class XRBaseInteractor;
class XRBaseInteractable;

class XRInteractionManager : public Component {
 public:
  ~XRInteractionManager() override;

  // The manager a component should use: its setting, else the world's first, else a new
  // one on a node of its own.
  static XRInteractionManager* resolve(World& world, const Ref<XRInteractionManager>& preferred);

  void registerInteractor(XRBaseInteractor& i);
  void unregisterInteractor(XRBaseInteractor& i);
  void registerInteractable(XRBaseInteractable& i);
  void unregisterInteractable(XRBaseInteractable& i);
  const std::vector<XRBaseInteractor*>& interactors() const { return interactors_; }
  const std::vector<XRBaseInteractable*>& interactables() const { return interactables_; }

  // The interactable a collider belongs to, or nullptr.
  XRBaseInteractable* interactableFor(const Collider* c);

  // ---- transitions (also for code that forces them)
  void hoverEnter(XRBaseInteractor& who, XRBaseInteractable& what);
  void hoverExit(XRBaseInteractor& who, XRBaseInteractable& what, bool canceled = false);
  void selectEnter(XRBaseInteractor& who, XRBaseInteractable& what);
  void selectExit(XRBaseInteractor& who, XRBaseInteractable& what, bool canceled = false);
  void activate(XRBaseInteractor& who, XRBaseInteractable& what);
  void deactivate(XRBaseInteractor& who, XRBaseInteractable& what);

  // Runs one resolution pass now (tests; the update does the same each frame).
  void processInteractions(float dt);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void update(float dt) override;
  void lateUpdate(float dt) override;

 private:
  static bool layersMeet(const XRBaseInteractor& a, const XRBaseInteractable& b);
  std::vector<XRBaseInteractor*> interactors_;
  std::vector<XRBaseInteractable*> interactables_;
  // Those that something selects, in the order they were registered: only they are
  // processed each frame.
  std::vector<XRBaseInteractable*> selectedInteractables_;
  uint64_t registrations_ = 0;
  struct ColliderEntry {
    Ref<Component> collider;  // checks the pointer is still that collider
    XRBaseInteractable* interactable;
  };
  std::unordered_map<const Collider*, ColliderEntry> colliderMap_;
  bool mapDirty_ = true;
  uint64_t processedFrame_ = ~0ull;
};

}  // namespace fp
