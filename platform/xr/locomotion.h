// Locomotion: the LocomotionSystem lends the rig (XROrigin) to one provider at a time;
// LocomotionProvider is the base of the teleport, turn and move providers. A disabled
// provider does nothing. Main thread only.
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

 protected:
  // Runs `move` with the rig held; false when it is busy or missing.
  template <class F>
  bool withRig(F&& move) {
    LocomotionSystem* s = locomotionSystem();
    if (!s || !s->origin() || !s->tryBegin(*this)) return false;
    beginLocomotion.invoke();
    move(*s->origin());
    s->end(*this);
    endLocomotion.invoke();
    return true;
  }
};

}  // namespace fp
