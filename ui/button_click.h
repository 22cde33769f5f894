// ButtonClick: relays a click on the button of its node as `onClick` with its own node,
// so one listener can tell many buttons apart (a list of entries). Main thread only.
#pragma once

#include "course/events.h"
#include "platform/core/component.h"

namespace fp {

class Registry;

class ButtonClick : public Component {
 public:
  EventGameObject onClick;

 protected:
  void onStart() override;
};

void registerButtonClick(Registry& r);

}  // namespace fp
