// MainSettings1: an empty component with no settings and no behaviour; scenes keep it
// as a marker beside the settings store.
#pragma once

#include "platform/core/component.h"

namespace fp {

class MainSettings1 : public Component {};

}  // namespace fp
