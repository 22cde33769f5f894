// AddCircle: the circle-in-a-square construction around its node: the circle, the four
// sides of the square, its centre cross and diagonals, and optional tick marks on the
// diagonals, all in the node's local x-z plane. Each frame the sides run far away from
// the viewer, and the lines thicken and fade with the viewer's distance.
//
// The lines are built once, when the component first becomes active, into the object's
// line batch (see batch_lookup.h), each with its own frame in the node's space as a
// child line node would have had; they go with the batch. Main thread only.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/line_batch.h"
#include "platform/render/material.h"

namespace fp {

class Node;
class Registry;

class AddCircle : public Component {
 public:
  // ---- settings
  int circlePointCount = 64;
  float radius = 1;
  AssetRef circleLineMaterial;
  bool drawCircle = true;
  AssetRef borderLineMaterial;
  bool drawBorder = true;
  AssetRef diagonalLineMaterial;
  bool drawDiagonals = true;
  bool drawCross = true;
  bool drawDiagonalHelplines = false;
  float lineWidth = 0.01f;
  bool UpdateNearClipping = true;
  float FarPosition = 300;
  bool scaleLineWithDistance = true;
  float lineWidthFactorDistance = 3;
  bool makeLinesTransparentWithDistance = true;
  Ref<Node> SpectatorCam;

  // One line of the construction: its frame relative to the carrier (what a child line
  // node's local pose would be) and its points in that frame.
  struct CircleLine {
    LineBatch::Handle handle = LineBatch::kNoLine;
    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Mat4 frame{1.0f};  // carrier space from the line's own
    std::vector<Vec3> points;
    bool loop = false;
    std::vector<CircleLine> ticks;  // tick marks on a diagonal, in the diagonal's frame
  };

  // Recomputes the sides and the distance look of every line.
  void UpdateLines();

  // ---- what was built (tests, dump)
  const CircleLine* circle() const { return circle_.empty() ? nullptr : &circle_.front(); }
  const std::vector<CircleLine>& outerLines() const { return outerLines_; }
  const std::vector<CircleLine>& diagonalLines() const { return diagonalLines_; }
  Color circleColor() const { return circleColor_; }
  Color borderColor() const { return borderColor_; }
  Color diagonalColor() const { return diagonalColor_; }
  LineBatch* batch() const { return batch_.get(); }
  // A line's world position and direction (its local z), as its node's would be.
  Vec3 worldPosition(const CircleLine& l) const;
  Vec3 worldForward(const CircleLine& l) const;
  std::vector<Vec3> worldPoints(const CircleLine& l) const;
  float width(const CircleLine& l) const;
  Color colour(const CircleLine& l) const;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onEnable() override;
  void onStart() override;
  void update(float dt) override;
  void onDisable() override;
  void onDestroy() override;

 private:
  CircleLine makeLine(const char* name, const AssetRef& material, Color* remembered, std::vector<Vec3> points,
                      const Vec3& pos, const Vec3& euler, const Mat4& parentFrame, bool loop = false);
  void fade(const CircleLine& l, const Color& base, const Vec3& eye);
  void place(const CircleLine& l, const Mat4& toBatch);
  void forEachLine(const auto& fn) const;
  void showLines(bool on);

  Ref<LineBatch> batch_;
  std::vector<CircleLine> circle_;  // none or one
  std::vector<CircleLine> outerLines_;
  std::vector<CircleLine> diagonalLines_;
  Mat4 placedWith_{0.0f};  // the carrier-to-batch matrix the fixed lines were placed with
  Color circleColor_{0, 0, 0, 0}, diagonalColor_{0, 0, 0, 0}, borderColor_{0, 0, 0, 0};
};

// The four unit offsets of the square's sides, in order.
inline constexpr Vec3 kCircleBorders[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};

void registerAddCircle(Registry& r);

}  // namespace fp
