/*
 * Hands the same registry to five register functions in turn, so that registerAidTypes needs just
 * one call for them all.
 */
#include "aids/register_shadow_types.h"

#include "aids/draw_shadows.h"
#include "aids/lighting_manager.h"
#include "aids/shadow_mesh.h"
#include "aids/shadow_object.h"
#include "aids/shadow_visuals.h"

namespace fp {

void registerShadowTypes(Registry& r) {
  registerShadowObject(r);
  registerShadowMesh(r);
  registerShadowVisuals(r);
  registerLightingManager(r);
  registerDrawShadows(r);
}

}  // namespace fp
