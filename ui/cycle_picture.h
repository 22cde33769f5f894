// cyclePicture: shows one of its node's children, a different one at each start of the
// scene (the title pictures of the start menu). The index shown last is kept in the
// preference store under "MenuPicture"; a stored index outside the children (a store
// written by a scene with more pictures, or a hand-edited one) is first clamped to the
// first or last picture, then advanced, wrapping to the first. Main thread only.
#pragma once

#include "platform/core/component.h"

namespace fp {

class Registry;

class cyclePicture : public Component {
 public:
  static constexpr const char* kPreferenceKey = "MenuPicture";

  // The child index to show after `stored` among `count` children (count > 0).
  static int nextIndex(int stored, int count);

 protected:
  void onStart() override;
};

void registerCyclePicture(Registry& r);

}  // namespace fp
