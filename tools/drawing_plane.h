// DrawingPlane: a plane on which the desktop pointer draws. Pressing the pointer button
// starts a new stroke (the one line replaces the previous stroke); while it is held,
// every `paintDelta` pixels of pointer movement add the point where the camera's ray
// through the pointer meets the plane, up to `maxPoints`. Rays that miss the plane
// (parallel to it or meeting it behind the camera) add nothing.
//
// The plane goes through the node's position with the node's forward direction as
// normal, and goes where the node goes: a plane carried by the camera keeps its strokes
// on it. Points are kept in the node's local space (world space when the line is in world
// space). A press that starts over a UI element is the UI's and draws nothing. With
// `shownWith` set, the plane draws and shows its line only while that node is active, so
// it can belong to a picture shown elsewhere in the scene. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ray.h"
#include "platform/core/ref.h"

namespace fp {

class Camera;
class LineRenderer;
class MyCameraController;
class Node;
class Registry;
struct InputCallbackContext;

class DrawingPlane : public Component {
 public:
  struct Plane {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 1};
  };

  // ---- settings
  Ref<LineRenderer> line;
  int maxPoints = 200;
  float paintDelta = 0.3f;  // pointer movement in screen pixels between points
  int point = 0;            // index of the next point
  Ref<MyCameraController> controller;  // gives the pointer position
  Ref<Camera> myCamera;                // the scene's main camera when unset
  Ref<Node> shownWith;                 // draws only while this node is active

  // ---- state
  Plane DrawingArea;
  bool isDrawing = false;
  bool newLine = true;
  Vec2 lastMousePosition{0, 0};
  float tmpDelta = 0;
  Ray currentRay;

  // The pointer button's notification: pressing starts or goes on with a stroke,
  // releasing ends it.
  void InputDrawing(const InputCallbackContext& c);
  void StartDrawing() { isDrawing = true; }
  // Ends the stroke and empties the line.
  void StopDrawing();
  void SetIsDrawing(bool b) { isDrawing = b; }
  // currentRay = the camera's ray through the pointer.
  void SetPosition();
  // Where `ray` meets DrawingArea; positive infinity in every coordinate when it misses.
  Vec3 CalculatePositionOnPlane(const Ray& ray) const;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void update(float dt) override;

 private:
  bool shown() const;
  Vec2 pointer() const;
  Camera* camera();
  void drawPoint();
  void followNode();
};

void registerDrawingPlane(Registry& r);

}  // namespace fp
