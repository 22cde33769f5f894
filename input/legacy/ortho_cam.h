// orthoCam: an older switch between the central and an orthographic view. It keeps its
// own orthographic state (the cameras' projections are left as they are), shows the
// Orthoplane exactly while that state is on, and changes the orthographic size of one
// camera. References are not owned. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Camera;
class Node;
class Registry;

class orthoCam : public Component {
 public:
  // ---- settings
  Ref<Node> Orthoplane;              // shown in the orthographic state
  Ref<Camera> orthographicCamera;    // the camera whose orthographic size changes

  static constexpr float kMinSize = 0.1f;

  void switchOrthographic();
  bool isOrthographic() const { return _isOrthographic; }
  // Adds `s` to the orthographic size, keeping at least kMinSize.
  void setOrthographicSize(float s);
  float orthographicSize() const { return _orthographicSize; }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  void showPlane();
  bool _isOrthographic = false;
  float _orthographicSize = 5;
};

void registerOrthoCam(Registry& r);

}  // namespace fp
