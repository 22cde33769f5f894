// TwoDimensionalManager: marks the managers of a flat (2D) lesson scene; it has no
// behaviour of its own.
#pragma once

#include "platform/core/component.h"

namespace fp {

class TwoDimensionalManager : public Component {};

}  // namespace fp
