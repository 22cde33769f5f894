// XRInteractorLineVisual: draws a ray interactor's ray as a two-point line (the
// LineRenderer on its node) from the ray origin to the hit, or to the ray's full length,
// and puts the reticle at the hit, facing back along the hit normal. The line takes the
// valid colours while the ray has a target (an interactable or a UI element), else the
// invalid ones. Runs after all per-frame updates. Main thread only.
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Node;
class XRRayInteractor;

// A line's colour from its start to its end.
struct LineGradient {
  Color start{1, 1, 1, 1};
  Color end{1, 1, 1, 1};
  bool operator==(const LineGradient&) const = default;
};
// In a scene file: one colour [r, g, b, a] for both ends, or {"start": [...], "end": [...]}.
void to_json(nlohmann::json& j, const LineGradient& g);
void from_json(const nlohmann::json& j, LineGradient& g);

class XRInteractorLineVisual : public Component {
 public:
  // ---- settings
  float lineWidth = 0.02f;
  LineGradient validColorGradient{{1, 1, 1, 1}, {1, 1, 1, 1}};
  LineGradient invalidColorGradient{{1, 0, 0, 1}, {1, 0, 0, 1}};
  bool overrideInteractorLineLength = true;
  float lineLength = 10;  // used when overriding and nothing is hit
  bool stopLineAtFirstRaycastHit = true;
  Ref<Node> reticle;

  // ---- state, as last drawn
  const std::vector<Vec3>& points() const { return points_; }
  bool validTarget() const { return valid_; }
  const LineGradient& currentGradient() const { return valid_ ? validColorGradient : invalidColorGradient; }
  // Shows or hides the line at once (the component's own switch does the same each frame).
  void refresh();

  void dumpState(nlohmann::json& out) const override;

 protected:
  void lateUpdate(float dt) override;
  void onDisable() override;

 private:
  XRRayInteractor* interactor() const;
  void showLine(bool on);
  std::vector<Vec3> points_;
  bool valid_ = false;
};

}  // namespace fp
