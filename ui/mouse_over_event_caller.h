// MouseOverEventCaller: highlights a scene object while a pointer is over it. Entering
// sets the material value "SelectionAmount" to 1 on every mesh renderer below its node
// (each renderer's own material copy), then invokes OnMouseOver; leaving sets it to 0,
// then invokes OnMouseOut. It takes the click as well, and does nothing with it, so a
// click on a highlighted object goes no further up. The renderers are collected once,
// when it first becomes active. Main thread only.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_event.h"

namespace fp {

class MeshRenderer;
class Registry;

class MouseOverEventCaller : public Component,
                             public PointerEnterHandler,
                             public PointerExitHandler,
                             public PointerClickHandler {
 public:
  // ---- settings
  Event<> OnMouseOver;
  Event<> OnMouseOut;

  void onPointerEnter(const PointerEvent& e) override;
  void onPointerExit(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;

  size_t rendererCount() const { return renderers_.size(); }

 protected:
  void onStart() override;

 private:
  void collect();
  void setSelection(float amount);

  std::vector<Ref<MeshRenderer>> renderers_;
  bool collected_ = false;
};

void registerMouseOverEventCaller(Registry& r);

}  // namespace fp
