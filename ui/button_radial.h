// ButtonRadial: one entry of a round button menu: its picture button, its label and its
// button. SetValue switches the entry's pictogram through its ButtonExtension.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Button;
class ButtonExtension;
class Registry;
class UiText;

class ButtonRadial : public Component {
 public:
  Ref<ButtonExtension> buttonExtension;
  Ref<UiText> ButtonName;
  Ref<Button> button;

  void SetValue(bool activated);
};

void registerButtonRadial(Registry& r);

}  // namespace fp
