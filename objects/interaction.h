// What the scene objects need from the XR toolkit's interaction events, in one place.
//
// Interactables (the grab interactable of a placed object, the simple interactable of
// a marker) raise select-entered, hover-entered, hover-exited and activated events with
// an Interaction (nullptr when there is no event data: the mouse). Interactors (the
// hands' rays) answer whether they hover something, whether they are over UI, and their
// current 3D hit. Until the toolkit's own types take these roles, the components of this
// folder implement them (InteractableEvents, InteractorQuery). Main thread only.
#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Node;

// The interactor side of one interaction event.
struct Interaction {
  Ref<Node> interactor;      // the interactor's node; tags "Left" and "Right" name the hands
  Ref<Component> source;     // the interactor component
  bool isRay = false;        // a ray interactor
  std::optional<Vec3> hitPoint;   // its current 3D hit, if any
  std::optional<Vec3> hitNormal;
};

using InteractionEvent = Event<const Interaction*>;

// The events every interactable raises.
class InteractableEvents : public Component {
 public:
  InteractionEvent selectEntered;
  InteractionEvent hoverEntered;
  InteractionEvent hoverExited;
  InteractionEvent activated;
};

// A marker's interactable: events only (markers are never grabbed).
class MarkerInteractable : public InteractableEvents {};

// What the object manager asks of a hand's ray interactor.
class InteractorQuery {
 public:
  virtual ~InteractorQuery() = default;
  virtual bool hoversInteractable() const = 0;
  virtual bool isOverUi() const = 0;
  // The interaction the interactor would report now (its node, ray and hit).
  virtual Interaction currentInteraction() = 0;
};

}  // namespace fp
