// WayPoint: marks a target node of navigation walks. LookAt asks the character to turn
// to this node's forward direction after arriving. The editor's display settings are
// accepted in scene files and not kept. Main thread only.
#pragma once

#include "platform/core/component.h"

namespace fp {

class WayPoint : public Component {
 public:
  bool LookAt = false;
};

}  // namespace fp
