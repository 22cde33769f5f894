// Registers the scripted-motion components: BezierPath, MoveByNoise, Mover2D,
// PlayerController and TwoDimensionalManager.
#pragma once

namespace fp {

class Registry;

void registerMotionTypes(Registry& r);

}  // namespace fp
