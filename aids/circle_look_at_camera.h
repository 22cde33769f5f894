// CircleLookAtCamera: keeps its node (a circle outline) turned towards the viewing
// camera while `rotationActive` is on, optionally only about its parent's vertical axis,
// with the sun's direction or the parent's up as its up. Rotations are worked out
// relative to the parent node, which must exist. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Camera;
class Node;
class Registry;

class CircleLookAtCamera : public Component {
 public:
  // ---- settings
  Ref<Camera> myCamera;  // the active camera when left empty
  bool rotationActive = false;
  bool useOnlyHeading = false;
  bool useLightAsUp = false;

  // Turns the node once towards the camera (what each frame does while active).
  void Face();

 protected:
  void onStart() override;
  void update(float dt) override;

 private:
  Ref<Node> LightTransform;
  Ref<Node> cameraNode_;
};

void registerCircleLookAtCamera(Registry& r);

}  // namespace fp
