// HeadsetCanvas: puts a screen canvas (the lesson's speech bubble, say) into the world in
// headset mode, where nothing drawn over the screen reaches the eyes and the hands' rays
// only meet world-space panels. When it first becomes active in headset mode, the canvas
// on its node turns world-space: its rectangle is the reference resolution, scaled to
// `metresPerUnit`, standing upright `distance` ahead of the anchor (the XR rig) at
// `height` above the anchor's floor and facing back along the anchor's bearing. In the
// other modes it does nothing. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Node;
class Registry;

class HeadsetCanvas : public Component {
 public:
  // ---- settings
  Ref<Node> anchor;            // the learner's rig; empty: the canvas stays where it is
  float distance = 2;          // metres ahead of the anchor
  float height = 1.45f;        // metres above the anchor's floor
  float metresPerUnit = 0.0016f;

  // Turns the canvas world-space and places it (done once by itself in headset mode).
  void placeInWorld();

 protected:
  void onStart() override;
};

// Registers "HeadsetCanvas" with its settings.
void registerHeadsetCanvas(Registry& r);

}  // namespace fp
