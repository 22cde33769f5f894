// The engine's named colours (RGBA floats in [0, 1]).
#pragma once

#include "platform/core/math.h"

namespace fp::colors {

inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color blue{0, 0, 1, 1};
inline constexpr Color cyan{0, 1, 1, 1};
inline constexpr Color magenta{1, 0, 1, 1};
// Not pure yellow: green is 235/255 and blue is 4/255.
inline constexpr Color yellow{1, 0.92156863f, 0.015686275f, 1};
// The only colour here with zero alpha; its other channels equal those of black.
inline constexpr Color clear{0, 0, 0, 0};
inline constexpr Color grey{0.5f, 0.5f, 0.5f, 1};

}  // namespace fp::colors
