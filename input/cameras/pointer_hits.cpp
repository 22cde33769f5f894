/*
 * Collects at most one UI hit and one collider hit under a screen point, then tests their nodes'
 * layers. The UI hit goes in first, and callers that read the front of the list rely on that
 * order.
 */
#include "input/cameras/pointer_hits.h"

#include <array>
#include <string_view>

#include "course/layers.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace fp {

std::vector<PointerHit> pointerHitsAt(World& world, Vec2 screen, const Camera* camera) {
  std::vector<PointerHit> hits;
  UiSystem* ui = world.service<UiSystem>();
  if (ui) {
    if (UiHit h = ui->raycastScreen(screen)) {
      const bool inWorld = h.canvas && !h.canvas->isScreenSpace();
      hits.push_back({h.node, h.worldPosition, inWorld});
    }
  }
  std::optional<Ray> ray;
  // With neither a camera nor a UI system there is no ray, and the scene is not searched.
  if (camera) ray = camera->screenPointToRay(screen);
  else if (ui) ray = ui->screenRay(screen);
  if (Physics* physics = world.service<Physics>(); physics && ray) {
    if (auto h = physics->raycast(*ray); h && h->node) hits.push_back({h->node, h->point, true});
  }
  return hits;
}

bool hitsUiLayers(const World& world, const std::vector<PointerHit>& hits) {
  static constexpr std::array<std::string_view, 3> kNames{"nn", "HeadMenu", "VR UI"};
  static constexpr std::array<int, 3> kDefaults{layers::NN, layers::HeadMenu, layers::VRUI};
  LayerMask mask{0};
  // The world's own layer names win over the built-in numbers. The two arrays are matched by
  // index, so they must keep the same order.
  for (size_t i = 0; i < kNames.size(); ++i)
    mask = mask | LayerMask::of(world.registry().layerNames().find(kNames[i]).value_or(kDefaults[i]));
  // Colliders count as well as UI elements: the layer alone decides.
  for (const PointerHit& h : hits)
    if (h.node && (mask & LayerMask::of(h.node->layer())).bits != 0) return true;
  return false;
}

bool isPointerOverUIElement(World& world, Vec2 screen, const Camera* camera) {
  return hitsUiLayers(world, pointerHitsAt(world, screen, camera));
}

}  // namespace fp
