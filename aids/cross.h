// Cross: the construction lines through one corner of a solid, one line per axis of the
// solid. Each frame it shares every line's length between the corner's near and far
// side as seen from the viewer (the far side running FarPosition away), thickens the
// lines and fades them with the viewer's distance, with width and colour from the
// settings store.
//
// Each node of `lines` carries a line renderer with two points along its local z axis;
// the template fixes their number and directions. The cross does not own its line
// nodes (they are its children in the template); AddCross owns the cross.
// Main thread only.
#pragma once

#include <vector>

#include "aids/perspective_geometry.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"

namespace fp {

class LineRenderer;
class MainSettings;
class Node;
class Registry;

class Cross : public Component {
 public:
  // ---- settings
  std::vector<Ref<Node>> lines;
  Ref<Node> SpectatorCam;  // the viewer; the active camera when left empty
  float LineWidthMultiplier = 0.2f;
  Color lineColor{0, 0, 0, 0};  // overwritten from the settings store on every update
  bool UpdateNearClipping = true;
  float FarPosition = 100;
  std::vector<Vec2> fallOff;  // (t, value) keys on [0, 1], ascending t
  bool scaleLineWithDistance = true;
  float lineWidthFactorDistance = 5;
  bool makeLinesTransparentWithDistance = true;

  // Stores the width factor and colour, then sets every line's width multiplier to
  // LineWidthMultiplier x the settings' width and its colour to the settings' colour.
  void SetLinesValue(float value, Color colour);
  // Recomputes every line from the viewer's position now.
  void UpdateLines();
  // The settings store to read width and colour from (AddCross hands over the one it
  // found, so that its crosses need not search the scene each).
  void useSettings(MainSettings* s);
  static float Remap(float val, float in1, float in2, float out1, float out2) {
    return remap(val, in1, in2, out1, out2);
  }

 protected:
  void onStart() override;
  void update(float dt) override;

 private:
  struct LineState {
    Node* node = nullptr;
    LineRenderer* renderer = nullptr;
    MaterialRef material;
    Color lastColor{-1, -1, -1, -1};  // what this cross last wrote into the material
  };
  void resolveLines();
  float settingsWidth() const;
  Color settingsColor() const;

  Ref<MainSettings> mainSettings_;
  bool settingsGiven_ = false;
  std::vector<LineState> resolved_;
  size_t resolvedFor_ = static_cast<size_t>(-1);
};

void registerCross(Registry& r);

}  // namespace fp
