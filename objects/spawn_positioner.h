// SpawnPositioner: the desktop spawn marker. It follows the mouse over the scene's
// surfaces (a ray from the camera through the pointer, up to 100 units), stands Offset
// above the surface facing along its normal, and is shown only while the ray hits; the
// spawn buttons show which template is chosen. References are not owned. Main thread only.
#pragma once

#include <vector>

#include "objects/object_links.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Camera;
class ObjectManager;
class Registry;
class UiImage;

class SpawnPositioner : public Component, public SpawnButtons {
 public:
  static constexpr float kReach = 100;

  // ---- settings
  Ref<Node> SpawnIndicator;               // the marker
  std::vector<Ref<UiImage>> SpawnButtons;  // one per template
  Color selectedColor{1, 0.6f, 0, 1};
  Color unSelectedColor{1, 1, 1, 1};
  float Offset = 0;                        // above the hit surface
  Ref<Camera> myCamera;                    // empty: the main camera
  Ref<Component> myCameraController;       // the desktop camera (the same mouse)
  Ref<ObjectManager> objectManager;
  bool isActive = false;

  void SetToPrefab(int n) override;
  void SetSpawnPositionerPosition(const Vec3& position, const Quat& rotation);
  void SetActive(bool active) { isActive = active; }

 protected:
  void onStart() override;
  void lateUpdate(float dt) override;
};

void registerSpawnPositioner(Registry& r);

}  // namespace fp
