// Locomotion: the LocomotionSystem lends the rig (XROrigin) to one provider at a time;
// LocomotionProvider is the base of the teleport, turn and move providers. A provider
// takes the rig for one move (withRig) or holds it over frames (a grab that drags the
// rig from where it started must not be interrupted). A disabled provider does nothing
// and gives back a rig it holds, so disabling it mid-move never locks the others out.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace fp {

class XROrigin;
class XRController;

class LocomotionSystem : public Component {
 public:
  Ref<XROrigin> xrOrigin;  // empty: the scene's

  XROrigin* origin() const;
  // Takes the rig for `who`; false while another provider has it.
  bool tryBegin(const Component& who);
  void end(const Component& who);
  bool busy() const { return holder_ != nullptr; }

 private:
  const Component* holder_ = nullptr;
};

class LocomotionProvider : public Component {
 public:
  Ref<LocomotionSystem> system;  // empty: the scene's

  Event<> beginLocomotion;
  Event<> endLocomotion;

  LocomotionSystem* locomotionSystem() const;
  XROrigin* origin() const;
  // Whether it holds the rig over frames now.
  bool holdingRig() const { return holding_; }

 protected:
  // Takes the rig until releaseRig (beginLocomotion fires); false when it is busy or
  // missing. True at once when already held.
  bool holdRig();
  // Gives a held rig back (endLocomotion fires); nothing when not holding.
  void releaseRig();
  void onDisable() override { releaseRig(); }

  // Runs `move` with the rig taken for it (or as held); false when it is busy or missing.
  template <class F>
  bool withRig(F&& move) {
    if (holding_) {
      XROrigin* o = held_ ? held_->origin() : nullptr;
      if (!o) return false;
      move(*o);
      return true;
    }
    LocomotionSystem* s = locomotionSystem();
    if (!s || !s->origin() || !s->tryBegin(*this)) return false;
    beginLocomotion.invoke();
    move(*s->origin());
    s->end(*this);
    endLocomotion.invoke();
    return true;
  }

 private:
  bool holding_ = false;
  Ref<LocomotionSystem> held_;  // the system whose rig it holds
};

}  // namespace fp
