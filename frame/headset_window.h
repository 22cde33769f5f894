// HeadsetWindow: makes a window readable in the headset, where nothing is drawn over the
// screen. On the window's content node (the one with its canvas): in headset mode the
// canvas becomes a panel in the world, as large as its reference resolution at
// `metresPerUnit`, and each time the window opens it is placed `distance` metres along
// the viewer's line of sight, turned square to it (its up stays the world's up). On the
// desktop and on touch it leaves the canvas as the scene has it.
// The viewer is the rig manager's active camera (managers node). Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Registry;
class RigManager;

class HeadsetWindow : public Component {
 public:
  float distance = 1.2f;         // metres in front of the eyes
  float heightOffset = 0.05f;    // metres, from eye height
  float metresPerUnit = 0.0015f; // size of one canvas unit in the world
  Ref<RigManager> rigManager;    // looked up on the managers node when missing

  // Puts the panel in front of the viewer now (headset mode only).
  void PlaceInFront();

 protected:
  void onEnable() override;
};

void registerHeadsetWindow(Registry& r);

}  // namespace fp
