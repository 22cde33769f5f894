/*
 * Switches the listed nodes, skipping references that yield no node; at scene start the event
 * fires last, after the listed nodes were switched off.
 */
#include "lessons/init_status.h"

#include "platform/core/node.h"

namespace fp {

void InitStatus::InitStart() {
  for (auto& n : inactiveObjectAtStart)
    if (Node* x = n.get()) x->setActive(false);
  onStartEvent.invoke();
}

void InitStatus::InitDialogStart() {
  for (auto& n : inactiveObjectAtDialogStart)
    if (Node* x = n.get()) x->setActive(false);
  for (auto& n : activeObjectAtDialogStart)
    if (Node* x = n.get()) x->setActive(true);
}

}  // namespace fp
