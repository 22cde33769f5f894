// XRPositionMenu: keeps a floating menu in front of the head. The menu hangs at
// `Offset` under a parent node (made when the scene gives none) that stands at the head,
// turned with the head's heading only. When the head turns away (the angle between the
// head's view and the menu's facing beyond maximumAngleOffset) or walks off beyond
// maxmimumDistance, the parent eases after the head by LerpFactor each frame until the
// menu is nearly straight ahead again (under minimumAngleOffset and minimumDistance).
// The menu's forward points away from the viewer, as the world-space UI's does.
// It owns the parent node it makes. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Registry;

class XRPositionMenu : public Component {
 public:
  // ---- settings
  Ref<Node> XRRigHeadTransform;
  Ref<Node> XRMenuTransform;  // its own node when left empty
  Vec3 Offset{0, 0.5f, 0};
  Ref<Node> MenuParent;       // made on demand
  float maximumAngleOffset = 45;
  float minimumAngleOffset = 5;
  float maxmimumDistance = 1000;
  float minimumDistance = 300;
  float LerpFactor = 0.1f;
  bool LerpToNewPosition = false;

  // ---- state, public for display
  float distance = 0;
  float dot = 0;
  float angle = 0;  // 0: the menu faces along the head's view; 180: against it

  // Puts the menu in front of the head at once and stops any following.
  void InstantPositionMenu();

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onEnable() override;
  void onStart() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  Node* menu();
  Node* ensureParent();
  Quat headHeading() const;

  Ref<Node> madeParent_;  // the parent this component made, destroyed with it
};

void registerXRPositionMenu(Registry& r);

}  // namespace fp
