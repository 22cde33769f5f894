// BezierPath: draws cubic Bézier curves through its control points into a line renderer,
// every frame, so moving a control point bends the line at once.
//
// Points 0–3 make the first curve, 3–6 the second and so on (each curve starts where
// the last one ended); each curve adds SEGMENT_COUNT points, from t = 1/SEGMENT_COUNT to
// t = 1. Fewer than four points draw nothing. The control points and the line are not
// owned. Main thread only.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class LineRenderer;
class Node;
class Registry;

class BezierPath : public Component {
 public:
  // ---- settings
  std::vector<Ref<Node>> controlPoints;
  Ref<LineRenderer> lineRenderer;

  static constexpr int SEGMENT_COUNT = 50;

  // (1−t)³·p0 + 3(1−t)²t·p1 + 3(1−t)t²·p2 + t³·p3.
  static Vec3 CalculateCubicBezierPoint(float t, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3);
  int curveCount() const { return curveCount_; }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void update(float dt) override;

 private:
  void draw();
  int curveCount_ = 0;
};

void registerBezierPath(Registry& r);

}  // namespace fp
