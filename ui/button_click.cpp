/*
 * Subscribes at start to the Button on the component's own node and passes each click on through
 * onClick, with that node as the argument.
 */
#include "ui/button_click.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"

namespace fp {

void ButtonClick::onStart() {
  Node* n = node();
  Button* b = n ? n->getComponent<Button>() : nullptr;
  if (!b) {
    log().warning("ButtonClick: '" + (n ? n->path() : std::string("?")) + "' has no button to listen to");
    return;
  }
  listen(b->onClick, [this] {
    // The node is looked up at each click, and without one the click is dropped.
    if (Node* self = node()) onClick.invoke(self->ref());
  });
}

void registerButtonClick(Registry& r) { r.add<ButtonClick>("ButtonClick").setting("onClick", &ButtonClick::onClick); }

}  // namespace fp
