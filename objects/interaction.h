// What the scene objects read from the XR toolkit's interaction events, in one place.
//
// Interactables raise hover, select and activate events carrying the interactor (none
// for the mouse or a touch). The scene objects need the interactor's node (tags "Left"
// and "Right" name the hands), whether it is a ray, and the ray's current 3D hit; the
// object manager needs to know whether a hand's ray points at nothing. Main thread only.
#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/xr/interaction_event.h"

namespace fp {

class Node;

// The interactor side of one interaction event.
struct InteractorInfo {
  Ref<Node> interactor;     // the interactor's node
  Ref<Component> source;    // the interactor component
  bool isRay = false;       // a ray interactor
  std::optional<Vec3> hitPoint;   // its current 3D hit, if any
  std::optional<Vec3> hitNormal;
};

// The interaction an event describes; nullopt for the mouse or a touch (no event data).
std::optional<InteractorInfo> interactionOf(const InteractionEvent& e);
// The interaction a hand's interactor would report now.
InteractorInfo interactionOf(Component& interactor);

// A hand that is not one of the toolkit's interactors can still answer the object
// manager's question by offering this.
class InteractorQuery {
 public:
  virtual ~InteractorQuery() = default;
  virtual bool hoversInteractable() const = 0;
  virtual bool isOverUi() const = 0;
};

// True when a hand's interactor hovers no interactable and is not over UI.
bool pointsAtNothing(Component& hand);

}  // namespace fp
