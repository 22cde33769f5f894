/*
 * Draws the line of the ray interactor on the same node and places a reticle at its end. Each late
 * update works out the two end points and passes them, with width and colours, to the
 * LineRenderer. Without an enabled ray, line and reticle are hidden and the points cleared. The
 * line's colours are also converted to and from JSON here.
 */
#include "platform/xr/line_visual.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/render/line_renderer.h"
#include "platform/xr/ray_interactor.h"

namespace fp {

void to_json(nlohmann::json& j, const LineGradient& g) { j = {{"start", toJson(g.start)}, {"end", toJson(g.end)}}; }

void from_json(const nlohmann::json& j, LineGradient& g) {
  try {
    if (j.is_array()) {
      // A plain colour sets both ends alike.
      g.start = g.end = vec4FromJson(j);
      return;
    }
    if (!j.is_object()) throw std::invalid_argument("expected a colour or {\"start\", \"end\"}");
    // A missing key leaves that end's colour as it was.
    if (j.contains("start")) g.start = vec4FromJson(j.at("start"));
    if (j.contains("end")) g.end = vec4FromJson(j.at("end"));
  } catch (const std::invalid_argument& e) {
    // Rethrown as the JSON library's own type error, so a bad colour fails like other values of
    // the wrong type.
    throw nlohmann::json::type_error::create(302, e.what(), &j);
  }
}

XRRayInteractor* XRInteractorLineVisual::interactor() const {
  return node() ? node()->getComponent<XRRayInteractor>() : nullptr;
}

void XRInteractorLineVisual::showLine(bool on) {
  if (!node()) return;
  if (auto* line = node()->getComponent<LineRenderer>()) line->setEnabled(on);
  if (!on)
    if (Node* r = reticle.get(); r && r->activeSelf()) r->setActive(false);
}

void XRInteractorLineVisual::onDisable() {
  showLine(false);
  points_.clear();
}

void XRInteractorLineVisual::lateUpdate(float) { refresh(); }

void XRInteractorLineVisual::refresh() {
  XRRayInteractor* ray = interactor();
  if (!ray || !ray->isActiveAndEnabled()) {
    showLine(false);
    points_.clear();
    return;
  }
  const Ray r = ray->ray();
  const bool hasHit = ray->isOverUi() || ray->currentHit().has_value();
  Vec3 end = r.at(overrideInteractorLineLength ? lineLength : ray->maxRaycastDistance);
  // A hit also cuts an overridden length: with lineLength 10 and a hit 3 away, the line ends at
  // the ray's end point.
  if (hasHit && stopLineAtFirstRaycastHit) end = ray->rayEndPoint();
  points_ = {r.origin, end};
  // A held object counts as a valid target even when the ray has left it.
  valid_ = ray->isOverUi() || !ray->validTargets().empty() || ray->hasSelection();
  const LineGradient& g = currentGradient();
  if (auto* line = node()->getComponent<LineRenderer>()) {
    line->setEnabled(true);
    line->useWorldSpace = true;
    line->setPositions(points_);
    line->startWidth = line->endWidth = lineWidth;
    line->startColor = g.start;
    line->endColor = g.end;
  }
  if (Node* ret = reticle.get()) {
    if (hasHit) {
      ret->setPosition(end);
      // Over UI there may be no physics hit and so no normal; the reticle then keeps its last
      // rotation.
      if (const auto& h = ray->currentHit()) ret->setRotation(lookRotation(-h->normal));
      if (!ret->activeSelf()) ret->setActive(true);
    } else if (ret->activeSelf()) {
      ret->setActive(false);
    }
  }
}

void XRInteractorLineVisual::dumpState(nlohmann::json& out) const {
  nlohmann::json pts = nlohmann::json::array();
  for (const Vec3& p : points_) pts.push_back(toJson(p));
  out["points"] = std::move(pts);
  out["validTarget"] = valid_;
}

}  // namespace fp
