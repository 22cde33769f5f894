// TaskPointer: sits on the root of the task pointer template and places the pointer next
// to what it points at, once its task has made it a child of its target.
//
// Under a UI element (a button on a screen canvas) the pointer is part of that canvas:
// it stands just below the element, or just above it when the element is in the lower
// half of its canvas, at the template's own size in canvas units, and its arrow turns
// towards the element. Under a scene object the pointer is a world-space panel where its
// task put it (above the object), standing on that point, turned to the viewing camera
// every frame, its arrow pointing down. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Node;
class Registry;

class TaskPointer : public Component {
 public:
  // ---- settings
  Ref<Node> arrow;  // a text node showing the arrow, at one end of the pointer
  Ref<Node> box;    // the label's panel, at the other end
  float gap = 8;    // canvas units between a UI target and the pointer

  // Where the pointer stands relative to a UI target: below (arrow up) or above.
  bool belowTarget() const { return below_; }
  bool onUi() const { return onUi_; }
  // Places the pointer now (what each frame does).
  void Place();

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void lateUpdate(float dt) override;

 private:
  void placeOnUi(Node& target);
  void faceCamera();
  // Arrow at the top (pointing up) or at the bottom (pointing down), the box opposite.
  void setArrow(bool up);

  bool onUi_ = false;
  bool below_ = true;
};

void registerTaskPointer(Registry& r);

}  // namespace fp
