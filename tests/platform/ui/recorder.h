// A component that writes down every pointer event it receives, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/pointer_event.h"

namespace fp::test {

// Handles all the pointer events listed below itself, so none of them passes on to a parent while
// it is enabled. Several recorders may share one log, which then shows the order of events across
// nodes.
class Recorder : public Component,
                 public PointerEnterHandler,
                 public PointerExitHandler,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public InitializePotentialDragHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler,
                 public DropHandler,
                 public ScrollHandler {
 public:
  // The log is borrowed and used without a null check, so it must exist for as long as events can
  // arrive.
  Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void onPointerEnter(const PointerEvent&) override { put("enter"); }
  void onPointerExit(const PointerEvent&) override { put("exit"); }
  void onPointerDown(const PointerEvent&) override { put("down"); }
  void onPointerUp(const PointerEvent&) override { put("up"); }
  void onPointerClick(const PointerEvent& e) override {
    put("click");
    lastClick = e;
  }
  // The event is not const here, so a handler could change it; this one leaves it as it is.
  void onInitializePotentialDrag(PointerEvent&) override { put("init"); }
  void onBeginDrag(const PointerEvent&) override { put("begin"); }
  void onDrag(const PointerEvent& e) override {
    put("drag");
    // Set by drag only, so after a sequence it holds the delta of the last drag event.
    lastDelta = e.delta;
  }
  void onEndDrag(const PointerEvent&) override { put("end"); }
  void onDrop(const PointerEvent&) override { put("drop"); }
  void onScroll(const PointerEvent& e) override {
    put("scroll");
    lastScroll = e.scrollDelta;
  }
  // Copies of the latest event data; clearing the log does not reset them.
  PointerEvent lastClick;
  Vec2 lastDelta{0, 0};
  Vec2 lastScroll{0, 0};

 private:
  // Entries look like "item:down", and tests compare these strings literally.
  void put(const char* what) { log_->push_back(name_ + ":" + what); }
  std::vector<std::string>* log_;
  std::string name_;
};

}  // namespace fp::test
