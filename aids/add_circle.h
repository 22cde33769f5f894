// AddCircle: the circle-in-a-square construction around its node: the circle, the four
// sides of the square, its centre cross and diagonals, and optional tick marks on the
// diagonals, all in the node's local x-z plane. Each frame the sides run far away from
// the viewer, and the lines thicken and fade with the viewer's distance.
//
// The line nodes are built once, when the component first becomes active, as children of
// its node, and go with it. Main thread only.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"

namespace fp {

class LineRenderer;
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

  // Recomputes the sides and the distance look of every line.
  void UpdateLines();

  // ---- what was built (tests, dump)
  Node* circle() const { return circle_.get(); }
  const std::vector<Ref<Node>>& outerLines() const { return outerLines_; }
  const std::vector<Ref<Node>>& diagonalLines() const { return diagonalLines_; }
  Color circleColor() const { return circleColor_; }
  Color borderColor() const { return borderColor_; }
  Color diagonalColor() const { return diagonalColor_; }

 protected:
  void onEnable() override;
  void onStart() override;
  void update(float dt) override;

 private:
  Node* makeLine(Node* parent, const char* name, const AssetRef& material, Color* remembered);
  void fade(Node* line, const Color& base, const Vec3& eye);

  Ref<Node> circle_;
  std::vector<Ref<Node>> outerLines_;
  std::vector<Ref<Node>> diagonalLines_;
  Color circleColor_{0, 0, 0, 0}, diagonalColor_{0, 0, 0, 0}, borderColor_{0, 0, 0, 0};
};

// The four unit offsets of the square's sides, in order.
inline constexpr Vec3 kCircleBorders[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};

void registerAddCircle(Registry& r);

}  // namespace fp
