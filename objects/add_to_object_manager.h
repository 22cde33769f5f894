// AddToObjectManager: a one-shot node of a scene. When it first becomes active it places
// the player at RigPosition (headset: the rig takes its position and heading; desktop:
// the camera its position and rotation; touch: nothing), hands every direct child to the
// object manager (which lists each object once and puts it under its spawned-objects
// parent) and destroys its own node. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class ObjectManager;
class Registry;
class RigManager;

class AddToObjectManager : public Component {
 public:
  // ---- settings
  Ref<Node> RigPosition;  // where the player starts (optional)
  bool enableFly = true;

 protected:
  void onStart() override;

 private:
  Ref<ObjectManager> objectManager_;
  Ref<RigManager> rigManager_;
};

void registerAddToObjectManager(Registry& r);

}  // namespace fp
