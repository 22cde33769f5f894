// SocketManager: watches an XR socket for one object. When that object is put in, it
// stops listening, sets `filled` and fires OnFilled; other objects are ignored.
// StopSocket (bound by the scene) locks the object in the socket (not grabbable, no
// colliders, layer 0) and switches the socket off. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/subscription.h"

namespace fp {

class Node;
class XRSocketInteractor;

class SocketManager : public Component {
 public:
  Ref<XRSocketInteractor> xRSocketInteractor;
  Event<> OnFilled;
  Ref<Node> TargetObject;
  bool filled = false;

  void StartListening();
  void SocketFilled(Node& object);
  void StopSocket();

 private:
  Subscription select_;
};

}  // namespace fp
