// ClickableObject: relays a pointer click on a scene object (or a UI element) to its
// OnClick, while `checkForClick` is on. The mouse, touches and XR rays all reach it
// through the UI event system: a scene object needs a collider on its node or below.
// The lexicon's pictures and the "click the object" task use it; the task listens
// through ClickNotifier. With an XR interactable set, switching the checking also
// switches that interactable, so hands cannot use an object the lesson has not opened.
// Main thread only.
#pragma once

#include "lessons/task_sources.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_event.h"

namespace fp {

class Registry;
class XRBaseInteractable;

class ClickableObject : public Component, public PointerClickHandler, public ClickNotifier {
 public:
  // ---- settings
  Event<> OnClick;
  bool checkForClick = false;
  Ref<XRBaseInteractable> xRBaseInteractable;  // optional

  void SetCheckForClick(bool check);
  // Invokes OnClick whether or not clicks are checked.
  void InvokeClickEvent();

  void onPointerClick(const PointerEvent& e) override;
  [[nodiscard]] Subscription onClicked(std::function<void()> fn) override { return OnClick.subscribe(std::move(fn)); }

  void dumpState(nlohmann::json& out) const override;
};

void registerClickableObject(Registry& r);

}  // namespace fp
