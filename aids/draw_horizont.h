// DrawHorizont: the horizon drawn as a large circle around the viewer at eye height,
// with optional labels that take its colour.
//
// The circle is a closed line of `pCount` points in the horizontal plane of the
// horizon's node. After all per-frame updates the node moves to the active camera's
// world position (its orientation is left alone), so every point of the circle lies at
// the eye's height and projects onto the true horizon of the picture, whatever the
// viewer does. Keep the node at the scene's top level (a turned parent would tilt the
// circle) and after the rigs, so that it follows the camera's own late moves in the same
// frame. Widths are factors on the width the line had at start. The settings store
// forwards the learner's horizon settings here. Main thread only.
#pragma once

#include <vector>

#include "frame/aid_links.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class LineRenderer;
class Node;
class Registry;
class UiText;

class DrawHorizont : public Component, public HorizonControl {
 public:
  // ---- settings
  Ref<LineRenderer> line;  // the line on this node when unset
  int pCount = 64;
  float radius = 15;
  std::vector<Ref<UiText>> horizonTexts;
  bool isVisible = false;

  // Shows or hides the circle and every direct child (the labels).
  void ShowHorizont(bool show) override;
  // The line's material colour and the labels' text colour.
  void SetColor(const Color& c) override;
  // The line's width multiplier becomes the start width times `w`.
  void SetWidth(float w) override;
  // Lays out the circle's points.
  void DrawCircle();
  // Moves the node onto the eye (what each frame does after all updates).
  void Follow();

  float startWidth() const { return startwidth_; }
  Node* cameraPosition() const { return CameraPosition_.get(); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void onEnable() override;
  void lateUpdate(float dt) override;

 private:
  LineRenderer* theLine() const;
  void prepare();

  bool prepared_ = false;
  float startwidth_ = 1;
  Ref<Node> CameraPosition_;
};

void registerDrawHorizont(Registry& r);

}  // namespace fp
