/*
 * Forwards an entry's on/off state to its ButtonExtension; the label and the button are merely
 * held as settings.
 */
#include "ui/button_radial.h"

#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_text.h"
#include "ui/button_extension.h"

namespace fp {

void ButtonRadial::SetValue(bool activated) {
  // Without a ButtonExtension the value is dropped, since the entry stores no state itself.
  if (ButtonExtension* e = buttonExtension.get()) e->SetValue(activated);
}

void registerButtonRadial(Registry& r) {
  r.add<ButtonRadial>("ButtonRadial")
      .setting("buttonExtension", &ButtonRadial::buttonExtension)
      .setting("ButtonName", &ButtonRadial::ButtonName)
      .setting("button", &ButtonRadial::button)
      .op("SetValue", &ButtonRadial::SetValue);
}

}  // namespace fp
