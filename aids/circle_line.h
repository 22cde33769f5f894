// CircleLine ("circleLine" in the scene files): an empty component that marks a circle's line node.
#pragma once

#include "platform/core/component.h"

namespace fp {

class CircleLine : public Component {};

}  // namespace fp
