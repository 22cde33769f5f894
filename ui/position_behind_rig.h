// PositionBehindRig: puts nodes (a welcome panel, a menu) at a fixed offset from the
// viewer, turned with the viewer's heading, when it first becomes active and on Position.
// The placed nodes take the rotation of this component's node. Main thread only.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Registry;
class RigManager;

class PositionBehindRig : public Component {
 public:
  // ---- settings
  std::vector<Ref<Node>> ObjectsToPosition;
  Ref<RigManager> rigManager;  // looked up on the managers node when missing
  Vec3 Offset{0, 0, 0};        // in the camera's heading frame

  void Position();

 protected:
  void onStart() override;
};

void registerPositionBehindRig(Registry& r);

}  // namespace fp
