// Two-dimensional Perlin noise in [0, 1], smooth in both coordinates (stb_perlin's
// gradient noise, moved from [-1, 1]). Same input, same output.
#pragma once

namespace fp {

float perlinNoise(float x, float y);

}  // namespace fp
