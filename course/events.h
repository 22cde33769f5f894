// The course's typed bindable events, each a listener list invoked with one argument,
// and EventClasses, an empty component scenes use as a marker.
#pragma once

#include <string>

#include "course/types.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Node;

using MyBoolEvent = Event<bool>;
using EventGameObject = Event<Ref<Node>>;
using GameObjectEvent = Event<Ref<Node>>;
using EventInt = Event<int>;
using FloatEvent = Event<float>;
using StringEvent = Event<std::string>;
using Vector3Event = Event<Vec3>;
using MyColorEvent = Event<Color>;
using AxisSelectionEvent = Event<AxisSelection>;

class EventClasses : public Component {};

}  // namespace fp
