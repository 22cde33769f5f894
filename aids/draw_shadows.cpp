/*
 * Turns on both shadow flags of the renderer on the same node at start; without a renderer nothing
 * happens.
 */
#include "aids/draw_shadows.h"

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/renderer_component.h"

namespace fp {

void DrawShadows::onStart() {
  if (auto* r = node()->getComponent<RendererComponent>()) r->castShadows = r->receiveShadows = true;
}

void registerDrawShadows(Registry& r) { r.add<DrawShadows>("DrawShadows"); }

}  // namespace fp
