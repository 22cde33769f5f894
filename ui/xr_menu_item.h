// XRMenuItem: the button of a flat world-space menu (XRMenu) with its name text and a
// tooltip that shows after the pointer has rested on the button for `tooltipDelay`
// seconds and hides when it leaves. The tooltip node starts hidden. Main thread only.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_event.h"

namespace fp {

class Button;
class Registry;
class UiText;

class XRMenuItem : public Component, public PointerEnterHandler, public PointerExitHandler {
 public:
  // ---- settings
  Ref<UiText> ButtonName;
  Ref<UiText> TooltipText;
  Ref<Node> TooltipObject;
  float tooltipDelay = 0.5f;  // seconds
  Ref<Button> button;         // the button on its node when left empty

  void onPointerEnter(const PointerEvent& e) override;
  void onPointerExit(const PointerEvent& e) override;

  // The button clicks come from (the setting, else the one on its node or below).
  Button* clickButton();

 protected:
  void onStart() override;

 private:
  void showTooltip(bool show);
  uint64_t delayTask_ = 0;
};

void registerXRMenuItem(Registry& r);

}  // namespace fp
