// ToggleVisibility: a switch for its own node, for buttons that show and hide a thing
// (the picture plane of the first lesson). Toggle shows the node when it is hidden and
// hides it when it is shown; `visible` follows. The node may also be switched by others
// (a lesson step's visible nodes), so Toggle starts from the node's own state, never
// from a stale flag. Main thread only.
#pragma once

#include "platform/core/component.h"

namespace fp {

class Registry;

class ToggleVisibility : public Component {
 public:
  bool visible = false;

  void Toggle();

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
};

void registerToggleVisibility(Registry& r);

}  // namespace fp
