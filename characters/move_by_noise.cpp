/*
 * Adds a noise sample, scaled per axis, to its node on each update. Moving sets the start position
 * plus the swing, so offsets do not pile up; turning multiplies onto the current rotation, so the
 * swings add up from frame to frame.
 */
#include "characters/move_by_noise.h"

#include <nlohmann/json.hpp>

#include "characters/perlin_noise.h"
#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

Vec3 MoveByNoise::noiseAt(double seconds) const {
  const auto s = static_cast<float>(Speed * seconds);
  // Subtracting 0.5 centres the swing. At a whole s, such as Speed 2 at 1.5 seconds, all three
  // samples sit on lattice points, where the noise gives 0.5 and the swing is zero.
  return {perlinNoise(1, s) - 0.5f, perlinNoise(0, s) - 0.5f, perlinNoise(2, s) - 0.5f};
}

void MoveByNoise::onStart() { StartPosition = node()->localPosition(); }

void MoveByNoise::update(float) {
  const Vec3 swing = noiseAt(world()->time()) * NoiseAmount;
  if (rotate) node()->setRotation(node()->rotation() * quatFromEuler(swing));
  else node()->setLocalPosition(StartPosition + swing);
}

void MoveByNoise::dumpState(nlohmann::json& out) const { out["StartPosition"] = toJson(StartPosition); }

void registerMoveByNoise(Registry& r) {
  r.add<MoveByNoise>("MoveByNoise")
      .setting("NoiseAmount", &MoveByNoise::NoiseAmount)
      .setting("Speed", &MoveByNoise::Speed)
      .setting("rotate", &MoveByNoise::rotate);
}

}  // namespace fp
