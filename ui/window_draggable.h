// WindowDraggable: lets the learner move a desktop window by dragging its frame.
//
// Put it on the frame (a title bar); dragging moves `windowParent`, by default the
// frame's parent node, by the pointer's movement, and the frame is drawn on top of its
// siblings from the moment the drag begins. In the headset windows stay where the
// scene placed them: in XR mode the component removes itself when it first becomes
// active, and until then it ignores drags. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_event.h"

namespace fp {

class Registry;

class WindowDraggable : public Component, public BeginDragHandler, public DragHandler {
 public:
  Ref<Node> windowParent;  // moved by dragging; default: the parent node

  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;

 protected:
  void onStart() override;

 private:
  bool active() const;
};

void registerWindowDraggable(Registry& r);

}  // namespace fp
