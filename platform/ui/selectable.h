// Selectable: the base of the interactive widgets (buttons, toggles, sliders, input
// fields). It tracks hover, press and selection and tints its target graphic with the
// colour of its state; it is interactable only when its own flag and every canvas
// group above allow it (a disabled selectable shows disabledColor and ignores input).
// Main thread only.
#pragma once

#include "platform/ui/ui_enum_settings.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/color_block.h"
#include "platform/ui/pointer_event.h"

namespace fp {

class Graphic;

enum class SelectableTransition : uint8_t { None = 0, ColorTint = 1 };
enum class SelectionState : uint8_t { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler {
 public:
  bool interactable = true;
  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // default: the graphic on this node

  // Own flag and the canvas groups above.
  bool isInteractable() const;
  void SetInteractable(bool b);
  void setColors(const ColorBlock& c);
  SelectionState currentState() const;
  bool isPointerInside() const { return inside_; }
  bool isPointerDown() const { return down_; }
  bool isSelected() const { return selected_; }
  Graphic* graphic() const;

  void onPointerEnter(const PointerEvent& e) override;
  void onPointerExit(const PointerEvent& e) override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onSelect() override;
  void onDeselect() override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void update(float dt) override;
  void applyState(bool instant);

 private:
  bool inside_ = false;
  bool down_ = false;
  bool selected_ = false;
  bool applied_ = false;
  SelectionState lastState_ = SelectionState::Normal;
  ColorBlock lastColors_;
};

}  // namespace fp
