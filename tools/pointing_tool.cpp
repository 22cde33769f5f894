/*
 * Turns the tool's pose into a ray and the ray's answer into something visible. On each update
 * castAndShow passes the result of cast to showRay, which places or hides the line and reticle. A
 * derived tool can call cast alone and do its own drawing, as ScaleTool does.
 */
#include "tools/pointing_tool.h"

#include <nlohmann/json.hpp>

#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "objects/object_manager.h"
#include "objects/view_options.h"
#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/line_renderer.h"

namespace fp {

Node* PointingTool::pivot() const {
  if (Node* p = ToolPivot.get()) return p;
  return node();
}

void PointingTool::startPointing() {
  // Called for its effect on rigManager; the result is not needed here.
  fromManagers(rigManager, world());
  if (LineRenderer* line = lineRenderer.get()) {
    line->useWorldSpace = true;
    line->setPositionCount(2);
    const Vec3 from = pivot() ? pivot()->position() : Vec3(0);
    line->setPosition(0, from);
    // Both ends start at the pivot, so the line has no length until a hit places its far end.
    line->setPosition(1, from);
  }
}

void PointingTool::colorObject(Node& n, const Color& c) {
  if (ObjectManager* om = fromManagers(objectManager_, world())) {
    om->ColorObject(&n, c);
    // Returning here keeps the direct path below from setting the colour again outside the
    // manager.
    return;
  }
  if (auto* vo = n.getComponent<ViewOptions>()) vo->SetColor(c);
}

std::optional<RaycastHit> PointingTool::cast() {
  World* w = world();
  Node* from = pivot();
  Physics* physics = w ? w->service<Physics>() : nullptr;
  if (!physics || !from) return std::nullopt;
  return physics->raycast({from->position(), from->forward()}, kRayLength, objectsLayerMask, QueryTriggers::Collide);
}

void PointingTool::showRay(const std::optional<RaycastHit>& hit) {
  LineRenderer* line = lineRenderer.get();
  Node* reticle = HitReticle.get();
  if (!hit) {
    if (line) line->setEnabled(false);
    if (reticle) reticle->setActive(false);
    return;
  }
  if (line) {
    line->useWorldSpace = true;
    if (line->positionCount() != 2) line->setPositionCount(2);
    // A hit from cast implies a pivot, since cast gives no result without one; a caller passing
    // its own hit must ensure the same.
    line->setPosition(0, pivot()->position());
    line->setPosition(1, hit->point);
    line->setEnabled(true);
  }
  if (reticle) {
    reticle->setPosition(hit->point);
    reticle->setActive(true);
  }
}

std::optional<RaycastHit> PointingTool::castAndShow() {
  auto hit = cast();
  showRay(hit);
  return hit;
}

void PointingTool::update(float /*dt*/) { castAndShow(); }

// Passing no hit hides both nodes, so a disabled tool leaves no line or reticle behind.
void PointingTool::onDisable() { showRay(std::nullopt); }

void PointingTool::dumpState(nlohmann::json& out) const {
  DigitalTool::dumpState(out);
  out["color"] = toJson(color);
}

}  // namespace fp
