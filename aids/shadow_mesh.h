// ShadowMesh: the shadow catcher of one object. For each outline point of the object's
// ShadowObject that the sun reaches and whose light ray goes on to the ground, it keeps
// one line from far up towards the sun, through the point, down to where the ray meets
// the ground; line i belongs to the i-th such point in edge-pointer order. While
// `isUpdating` it follows the sun every frame.
//
// The lines live in the line batch of the catcher's node (see batch_lookup.h), in world
// terms. The catcher hangs under its object and goes with it; should the object go
// first all the same, the catcher removes itself. A missing sun or ground is logged
// once per catcher, and then its lines are removed until the sun is back.
// Main thread only.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/line_batch.h"

namespace fp {

class Collider;
class Node;
class Registry;
class ShadowObject;

class ShadowMesh : public Component {
 public:
  // ---- settings
  Ref<ShadowObject> shadowObject;  // set by Init
  LayerMask layerMask = LayerMask::everything();  // what blocks light, and the ground
  float LineWidth = 0.01f;
  Ref<Collider> GroundPlane;  // set by Init
  Ref<Node> lightPosition;    // set by Init; its forward is the way light travels
  bool isUpdating = false;
  AssetRef mat;  // the lines' material (the batch's own when unset)

  void Init(ShadowObject* so, Node* light, Collider* ground);
  void DrawShadowLines(const Vec3& lightDirection, Collider* ground);
  void SetIsUpdating(bool b) { isUpdating = b; }

  // The lines, in order, as world points (start towards the sun, end on the ground).
  size_t lineCount() const { return lines_.size(); }
  std::vector<Vec3> linePoints(size_t i) const;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void update(float dt) override;
  void onDisable() override;
  void onDestroy() override;

 private:
  LineBatch* batch();
  void removeLinesFrom(size_t i);
  std::vector<LineBatch::Handle> lines_;
  Ref<LineBatch> batch_;
  bool initialised_ = false;
  bool directionLogged_ = false;
  Vec3 loggedDirection_{0, 0, 0};
};

void registerShadowMesh(Registry& r);

}  // namespace fp
