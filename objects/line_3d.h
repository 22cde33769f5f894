// Line3D: a drawn 3D line that switches its line renderer between a default and a
// selected material, and fits its box collider around its points (when it starts, e.g.
// loaded from a slot, and when a pen has finished it), so rays and hands find the line
// where it is drawn. It keeps the rig manager's hand controller nodes (for the tools
// that draw and move lines). Main thread only.
#pragma once

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class LineRenderer;
class Node;
class Registry;

class Line3D : public Component {
 public:
  // ---- settings
  Ref<LineRenderer> lineRenderer;  // this node's (or a child's) when unset
  AssetRef LineMaterialDefault;
  AssetRef LineMaterialSelected;

  void SetMaterialAsSelected();
  void SetMaterialAsDefault();
  // The node's box collider around the line's points (in the line's own space), padded by
  // the line's width. Nothing for a line in world space or without points.
  void FitCollider();
  Node* leftHand() const { return leftHand_.get(); }
  Node* rightHand() const { return rightHand_.get(); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  LineRenderer* line();
  Ref<Node> leftHand_, rightHand_;
};

void registerLine3D(Registry& r);

}  // namespace fp
