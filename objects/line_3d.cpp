/*
 * Finds a line renderer, sets its material, and fits the node's box collider to the line's points
 * when the component starts or FitCollider is called.
 */
#include "objects/line_3d.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/render/line_renderer.h"

namespace fp {

LineRenderer* Line3D::line() {
  // The search includes children and its result is kept in the setting; a renderer already set
  // there is not searched for again.
  if (!lineRenderer)
    if (auto* l = node()->getComponentInChildren<LineRenderer>(true)) lineRenderer = l->refAs<LineRenderer>();
  return lineRenderer.get();
}

void Line3D::onStart() {
  FitCollider();
  if (Node* m = managersNode(world()))
    if (auto* rig = m->getComponent<RigManager>()) {
      leftHand_ = rig->LeftHandControllerTransform;
      rightHand_ = rig->RightHandControllerTransform;
    }
}

void Line3D::FitCollider() {
  LineRenderer* l = line();
  auto* box = node()->getComponent<BoxCollider>();
  // The points must be in this node's own space to serve as the box's centre and size; a line on a
  // child node has another space.
  if (!l || !box || l->useWorldSpace || l->positions.empty() || l->node() != node()) return;
  Vec3 lo = l->positions.front(), hi = lo;
  for (const Vec3& p : l->positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // The least pad of 0.02 keeps a thin, straight line from giving a flat box: points (0, 0, 0) and
  // (1, 0, 0) with width 0.01 give the size (1.02, 0.02, 0.02).
  const float pad = std::max({l->startWidth, l->endWidth, 0.02f});
  box->center = FittedVec3((lo + hi) * 0.5f);
  box->size = FittedVec3(hi - lo + Vec3(pad));
}

void Line3D::SetMaterialAsSelected() {
  if (LineRenderer* l = line()) l->materials = {LineMaterialSelected};
}

void Line3D::SetMaterialAsDefault() {
  if (LineRenderer* l = line()) l->materials = {LineMaterialDefault};
}

void Line3D::dumpState(nlohmann::json& out) const {
  const LineRenderer* l = lineRenderer.get();
  if (!l) return;
  nlohmann::json points = nlohmann::json::array();
  for (const Vec3& p : l->positions) points.push_back(toJson(p));
  out["points"] = std::move(points);
}

void registerLine3D(Registry& r) {
  r.add<Line3D>("Line3D")
      .setting("lineRenderer", &Line3D::lineRenderer)
      .setting("LineMaterialDefault", &Line3D::LineMaterialDefault)
      .setting("LineMaterialSelected", &Line3D::LineMaterialSelected)
      .op("SetMaterialAsSelected", &Line3D::SetMaterialAsSelected)
      .op("SetMaterialAsDefault", &Line3D::SetMaterialAsDefault)
      .op("FitCollider", &Line3D::FitCollider);
}

}  // namespace fp
