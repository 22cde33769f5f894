/*
 * Samples groups of four control points into the points of a line renderer. The curve count is
 * taken once at start, while node positions are read again on each update, so the line follows
 * moved points but never exceeds the curves counted at start.
 */
#include "characters/bezier_path.h"

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/line_renderer.h"

namespace fp {

Vec3 BezierPath::CalculateCubicBezierPoint(float t, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  const float u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

void BezierPath::onStart() {
  // Neighbouring curves share a point, so 7 points give 7 / 3 = 2 curves; 6 points also give 2,
  // and draw() then leaves out the second.
  curveCount_ = static_cast<int>(controlPoints.size()) / 3;
  draw();
}

void BezierPath::update(float) { draw(); }

void BezierPath::draw() {
  LineRenderer* line = lineRenderer.get();
  if (!line) return;
  for (int i = 0; i < curveCount_; ++i) {
    const size_t first = size_t(i) * 3;
    if (first + 3 >= controlPoints.size()) break;  // the last curve lacks its end point
    Node* p[4];
    for (size_t k = 0; k < 4; ++k) p[k] = controlPoints[first + k].get();
    if (!p[0] || !p[1] || !p[2] || !p[3]) break;  // a control point is gone
    for (int j = 1; j <= SEGMENT_COUNT; ++j) {
      const float t = float(j) / float(SEGMENT_COUNT);
      const int index = j + i * SEGMENT_COUNT;
      // The count grows before the write so that slot index - 1 exists: curve 1 at j = 1 gives 51
      // and fills slot 50.
      line->setPositionCount(index);
      line->setPosition(index - 1,
                        CalculateCubicBezierPoint(t, p[0]->position(), p[1]->position(), p[2]->position(), p[3]->position()));
    }
  }
}

void BezierPath::dumpState(nlohmann::json& out) const { out["curveCount"] = curveCount_; }

void registerBezierPath(Registry& r) {
  r.add<BezierPath>("BezierPath")
      .setting("controlPoints", &BezierPath::controlPoints)
      .setting("lineRenderer", &BezierPath::lineRenderer);
}

}  // namespace fp
