/*
 * Passes one registry to each motion component's own registration function and adds
 * TwoDimensionalManager directly, since that empty class needs no more than a name.
 */
#include "characters/register_motion_types.h"

#include "characters/bezier_path.h"
#include "characters/move_by_noise.h"
#include "characters/mover_2d.h"
#include "characters/player_controller.h"
#include "characters/two_dimensional_manager.h"
#include "platform/core/registry.h"

namespace fp {

void registerMotionTypes(Registry& r) {
  registerBezierPath(r);
  registerMoveByNoise(r);
  registerMover2D(r);
  registerPlayerController(r);
  r.add<TwoDimensionalManager>("TwoDimensionalManager");
}

}  // namespace fp
