// Line3D: a drawn 3D line that switches its line renderer between a default and a
// selected material. It keeps the rig manager's hand controller nodes (for the tools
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
