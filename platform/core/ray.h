// Ray: an origin and a direction, shared by cameras, physics queries, the UI's hit tests
// and the hands' pointers.
#pragma once

#include "platform/core/math.h"

namespace fp {

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
  Vec3 at(float distance) const { return origin + direction * distance; }
};

}  // namespace fp
