/*
 * Samples the plane z = 0 and clamps overshoot; raw noise 0 becomes 0.5.
 */
#include "characters/perlin_noise.h"

#include <stb_perlin.h>

#include <algorithm>

namespace fp {

float perlinNoise(float x, float y) {
  return std::clamp(0.5f + 0.5f * stb_perlin_noise3(x, y, 0.0f, 0, 0, 0), 0.0f, 1.0f);
}

}  // namespace fp
