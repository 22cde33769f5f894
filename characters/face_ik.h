// FaceIK: marks a figure whose face could follow a target; it has no settings and does
// nothing, so scenes that carry it load.
#pragma once

#include "platform/core/component.h"

namespace fp {

class FaceIK : public Component {};

}  // namespace fp
