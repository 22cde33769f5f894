// XRControllerManager: switches one hand between its select controller (the base ray
// that hovers, grabs and activates) and its teleport controller (the teleport ray) while
// the base controller's teleport-mode control is held. Entering teleport mode switches
// the base node's interactors and line visuals off and shows the teleport controller's
// node; releasing switches back once the teleport ray has let go of what it selected, so
// the release teleports first. Main thread only.
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Node;
class XRController;

class XRControllerManager : public Component {
 public:
  Ref<Node> baseControllerGameObject;
  Ref<Node> teleportControllerGameObject;

  bool teleportMode() const { return teleport_; }
  // Switches at once (also used by code that toggles the modes itself).
  void setTeleportMode(bool on);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void update(float dt) override;

 private:
  XRController* baseController() const;
  void setBase(bool on);
  bool teleport_ = false;
};

}  // namespace fp
