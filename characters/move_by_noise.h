// MoveByNoise: lets a node wobble around where it started, or keep turning, driven by
// Perlin noise of the time since the program started. Each axis reads its own row of
// the noise, so the axes move independently; `NoiseAmount` is the swing per axis (units,
// or degrees per frame when turning). Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace fp {

class Registry;

class MoveByNoise : public Component {
 public:
  // ---- settings
  Vec3 NoiseAmount{0, 0, 0};
  float Speed = 1;      // how fast the noise is walked through
  bool rotate = false;  // turn by the noise instead of moving

  // ---- state
  Vec3 StartPosition{0, 0, 0};  // the local position when the node first became active

  // The three noise values (each in [−0.5, 0.5]) at time `seconds`.
  Vec3 noiseAt(double seconds) const;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void update(float dt) override;
};

void registerMoveByNoise(Registry& r);

}  // namespace fp
