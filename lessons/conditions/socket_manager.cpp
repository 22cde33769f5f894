/*
 * Filters a socket's select events down to one object. StartListening subscribes, SocketFilled
 * accepts the target and ends that subscription, and StopSocket is a separate step that this code
 * does not call itself.
 */
#include "lessons/conditions/socket_manager.h"

#include "lessons/task_sources.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics/collider.h"
#include "platform/xr/direct_interactor.h"
#include "platform/xr/interactable.h"

namespace fp {

void SocketManager::StartListening() {
  // Drops an earlier subscription even when no socket is set now.
  select_.reset();
  if (auto* socket = xRSocketInteractor.get())
    select_ = socket->selectEntered.subscribe([this](InteractionEvent e) {
      if (auto* i = e.interactable.get(); i && i->node()) SocketFilled(*i->node());
    });
  else
    log().warning("SocketManager on '" + (node() ? node()->name() : std::string("?")) + "': no socket to watch");
  log().info("Start listening");
}

void SocketManager::SocketFilled(Node& object) {
  if (&object != TargetObject.get()) return;
  select_.reset();
  // Set before the event so that listeners already read it as true; StartListening does not reset
  // it.
  filled = true;
  OnFilled.invoke();
}

void SocketManager::StopSocket() {
  if (Node* target = TargetObject.get()) {
    for (auto& c : target->components()) {
      if (auto* grab = dynamic_cast<GrabLock*>(c.get())) grab->setSelectable(false);
      if (dynamic_cast<XRBaseInteractable*>(c.get())) c->setEnabled(false);
    }
    // Colliders are switched off in the children too, while the grab locks and interactables above
    // are taken from the target node alone.
    for (auto* col : target->getComponentsInChildren<Collider>(true)) col->setEnabled(false);
    target->setLayer(0);
  }
  if (auto* socket = xRSocketInteractor.get()) socket->setEnabled(false);
}

}  // namespace fp
