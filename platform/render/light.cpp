/*
 * Enabling a light adds it to the world's render service and disabling removes it; without a world
 * or service, both do nothing.
 */
#include "platform/render/light.h"

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/render/render_service.h"

namespace fp {

Vec3 Light::direction() const { return node() ? node()->forward() : kForward; }

void Light::onEnable() {
  if (World* w = world())
    if (auto* s = w->service<RenderService>()) s->addLight(*this);
}

void Light::onDisable() {
  if (World* w = world())
    if (auto* s = w->service<RenderService>()) s->removeLight(*this);
}

}  // namespace fp
