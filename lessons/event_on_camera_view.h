// EventOnCameraView: a text panel that types its text in whenever it is enabled, and
// fires OnView each frame while its node stands close in front of the camera (nearer
// than maxDotProduct along the view direction). The camera is the one in the live rig.
// It references, but does not own, the camera, the rig manager and the text element.
// The typing is a timed task of this component. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace fp {

class Camera;
class Node;
class Registry;
class RigManager;
class Task;

class EventOnCameraView : public Component {
 public:
  // ---- settings
  Ref<Camera> myCamera;
  Ref<RigManager> rigManager;
  Event<> OnView;
  float maxDotProduct = 0.5f;
  std::string text;     // what is typed in; taken from textObject when the panel is created
  Ref<Node> textObject;  // the UI text

  bool typing() const { return typingTask_ != 0; }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void update(float dt) override;

 private:
  Task typeText();
  Node* cameraNode();

  uint64_t typingTask_ = 0;
};

void registerEventOnCameraView(Registry& r);

}  // namespace fp
