// Cross: the construction lines through one corner of a solid, one line per axis of the
// solid. Each frame it shares every line's length between the corner's near and far
// side as seen from the viewer (the far side running FarPosition away), thickens the
// lines and fades them with the viewer's distance, with width and colour from the
// settings store.
//
// The template fixes the lines' number and directions (`lineRotations`: each line runs
// along the local z axis of that turn of the cross). The lines are not nodes: they live
// in the object's line batch (its sketch node's, see batch_lookup.h), added when the
// cross is first enabled, hidden while it is disabled and removed when it is destroyed;
// their points are rewritten in place each frame. A frame in which nothing the lines
// depend on changed (viewer position, the cross's and the batch's transforms, the
// settings) leaves them as they are; a cross too far away for its faded lines to
// change a pixel leaves them pending in the batch and writes them only when they are
// read. AddCross owns the cross, and drives the crosses it made (see CrossDrive).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aids/perspective_geometry.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/watched.h"
#include "platform/render/line_batch.h"

namespace fp {

class MainSettings;
class Node;
class Registry;

// What an AddCross shares with the crosses it drives: all but the first leave the
// per-frame walk, and the first's update (at the place in the walk where all of them
// were) runs the driver's, which updates all of them at once, or none while the whole
// object is too far away for its lines to be seen.
struct CrossDrive {
  const Component* leader = nullptr;  // the cross whose update runs `tick`
  std::function<void()> tick;
  const Node* viewer = nullptr;  // the driver's viewer, and its position at the last update
  Vec3 eye{0, 0, 0};
  bool recheck = true;  // a cross's settings changed: the next update looks at every cross
};

class Cross : public Component, public LineSource {
 public:
  // ---- settings
  std::vector<Vec3> lineRotations;    // Euler angles of each line relative to the cross
  std::vector<std::string> lineNames;  // their names in the dump, same order
  AssetRef lineMaterial;               // the lines' material (the batch's own when unset)
  float lineWidth = 0.05f;             // base width, times the width multiplier
  Ref<Node> SpectatorCam;  // the viewer; the active camera when left empty
  float LineWidthMultiplier = 0.2f;
  Color lineColor{0, 0, 0, 0};  // overwritten from the settings store on every update
  bool UpdateNearClipping = true;
  float FarPosition = 100;
  std::vector<Vec2> fallOff;  // (t, value) keys on [0, 1], ascending t
  bool scaleLineWithDistance = true;
  float lineWidthFactorDistance = 5;
  Watched<bool> makeLinesTransparentWithDistance{this, true};

  // Stores the width factor and colour, then sets every line's width multiplier to
  // LineWidthMultiplier x the settings' width and its colour to the settings' colour.
  void SetLinesValue(float value, Color colour);
  // Recomputes every line from the viewer's position now.
  void UpdateLines();
  // The settings store to read width and colour from (AddCross hands over the one it
  // found, so that its crosses need not search the scene each).
  void useSettings(MainSettings* s);
  // The batch to draw into (AddCross hands over its own).
  void useBatch(LineBatch* b);
  static float Remap(float val, float in1, float in2, float out1, float out2) {
    return remap(val, in1, in2, out1, out2);
  }

  // ---- the lines as drawn (tests, dump)
  size_t lineCount() const { return lines_.size(); }
  LineBatch* batch() const { return batch_.get(); }
  LineBatch::Handle line(size_t i) const { return i < lines_.size() ? lines_[i].handle : LineBatch::kNoLine; }
  // Line i's two points along its own z axis (the cross's turn of it applied to them
  // gives the cross's space), its width multiplier and colour.
  Vec3 localPoint(size_t i, size_t end) const;
  float widthMultiplier(size_t i) const;
  Color colour(size_t i) const;
  // Line i's two points in world space, its world position and direction.
  std::vector<Vec3> worldPoints(size_t i) const;
  Vec3 lineForward(size_t i) const;

  void dumpState(nlohmann::json& out) const override;
  // Writes pending lines for the viewer position of the last update.
  void refreshLines() override;
  // Whether the last frame left the lines pending (tests).
  bool linesPending() const { return pending_; }

  // The per-frame update (when UpdateNearClipping is on): the same lines as UpdateLines,
  // computed only when they change and can be seen.
  void followViewer();
  // Hands the per-frame update to a driver (AddCross).
  void driveBy(std::shared_ptr<CrossDrive> drive);
  // The squared distance beyond which lines of colour alpha `alpha` are too faint to
  // change a pixel (0: never).
  static float faintDistance2(float alpha);

 protected:
  void onEnable() override;
  void onStart() override;
  void update(float dt) override;
  void onDisable() override;
  void onDestroy() override;
  void onSettingChanged() override;

 private:
  struct LineState {
    LineBatch::Handle handle = LineBatch::kNoLine;
    Mat4 turn{1.0f};  // the line's frame in the cross's space
    Vec3 p0{0, 0, -1}, p1{0, 0, 1};
    float widthMultiplier = 1;
  };
  // Everything the lines are computed from, to see whether a frame changes them.
  struct Inputs {
    Vec3 eye{0};
    const Node* viewer = nullptr;
    uint64_t nodeVersion = 0, batchVersion = 0;
    Color settingsColor{0, 0, 0, 0};
    float lineWidth = 0;
    CrossLineSettings line;
    bool operator==(const Inputs&) const = default;
  };
  Inputs currentInputs(const LineBatch& b) const;
  // What the line shapes are computed from: this cross's settings and the store's width.
  CrossLineSettings lineSettings() const;
  void ensureLines();
  void computeLines(const Vec3& eye);
  bool tooFaint(const Vec3& eye, float alpha);
  void writeLine(LineBatch& b, LineState& l, const Mat4& toBatch);
  float settingsWidth() const;
  Color settingsColor() const;

  Ref<MainSettings> mainSettings_;
  bool settingsGiven_ = false;
  Ref<LineBatch> batch_;
  std::vector<LineState> lines_;
  Inputs last_;
  std::vector<Vec2> lastFallOff_;
  bool lastValid_ = false;
  bool pending_ = false;
  float faintAlpha_ = -1, faintDistance2_ = 0;  // squared distance beyond which lines are too faint
  std::shared_ptr<CrossDrive> drive_;
};

void registerCross(Registry& r);

}  // namespace fp
