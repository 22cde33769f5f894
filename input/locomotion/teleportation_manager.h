// TeleportationManager: teleport with a turn. While the right thumbstick is clicked
// ("Teleport Mode Activate" of "XRI RightHand") the teleport ray shows and the turn
// provider rests; the stick turns the arrival direction; releasing the click teleports
// when a direction was set, else nothing happens.
//
// MyTeleportationManager: the same target and turn, switched on and off and released by
// scene events (SetTeleportActive, OnTeleportCancel) instead of the click.
//
// Input is bound when the component first becomes active and kept for its lifetime.
// References are not owned. Main thread only.
#pragma once

#include "input/locomotion/teleport_targeting.h"

namespace fp {

class ContinuousTurnProvider;

class TeleportationManager : public TeleportTargeting {
 public:
  Ref<ContinuousTurnProvider> turnProvider;

  // "Teleport Mode Activate" started: show the ray, rest the turn provider.
  void OnTeleportActivate();
  // ... canceled: teleport when aimed, hide the ray, turn again.
  void OnTeleportCancel();

 protected:
  void onStart() override;
};

class MyTeleportationManager : public TeleportTargeting {
 public:
  void SetTeleportActive(bool active);
  // Teleports when aimed; nothing else.
  void OnTeleportCancel() { queueWhenAimed(); }

 protected:
  void onStart() override;
};

void registerTeleportationManagers(Registry& r);

}  // namespace fp
