// circleLine: an empty component that marks a circle's line node in the scenes.
#pragma once

#include "platform/core/component.h"

namespace fp {

class circleLine : public Component {};

}  // namespace fp
