// InteractableObject: a pointer-only scene object for things that are not placed
// objects: it shows an active look ("SelectionAmount" on its renderers' own materials)
// while the pointer is over it or it has been clicked, and tells the object manager
// which object is under the mouse pointer. Main thread only.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/ui/pointer_event.h"

namespace fp {

class MeshRenderer;
class ObjectManager;
class Registry;

class InteractableObject : public Component,
                           public PointerEnterHandler,
                           public PointerExitHandler,
                           public PointerClickHandler {
 public:
  // ---- settings
  Ref<ObjectManager> objectManager;
  bool isSelected = false;
  bool selectable = true;
  bool materialActive = false;
  Ref<Node> SketchObject;  // hidden when it starts

  void UnselectMe();
  void SetSketchObject(bool visible);
  void SetMaterial(MaterialRef mat);
  void SetDepth(float from, float to, float DepthStrength, Color depthColor);
  void SetColor(Color col);

  void onPointerEnter(const PointerEvent& e) override;
  void onPointerExit(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;

 protected:
  void onStart() override;

 private:
  const std::vector<Ref<MeshRenderer>>& renderers();
  void SetMaterialActive();
  void SetMaterialInActive();
  ObjectManager* manager();
  std::vector<Ref<MeshRenderer>> meshRenderers_;
  bool resolved_ = false;
};

void registerInteractableObject(Registry& r);

}  // namespace fp
