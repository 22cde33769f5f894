/*
 * Makes a scene object react to the pointer and lets other code restyle it. Entering and leaving
 * report the object to the object manager and switch its highlight, a click marks it selected, and
 * UnselectMe takes mark and highlight away. The highlight is the value SelectionAmount on the
 * first material of each mesh renderer below the node, and materialActive remembers whether it is
 * on. Everything that touches materials goes through renderers(), which collects the list once and
 * keeps it.
 */
#include "objects/interactable_object.h"

#include "course/tags.h"
#include "objects/object_manager.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace fp {

// Found by its tag on first need and then kept; while none is found, each call searches again.
ObjectManager* InteractableObject::manager() {
  if (!objectManager)
    if (World* w = world())
      if (Node* m = w->findWithTag(tags::Important, true))
        if (auto* om = m->getComponent<ObjectManager>()) objectManager = om->refAs<ObjectManager>();
  return objectManager.get();
}

// Collected on first use, so the material methods also work before onStart. Renderers added later
// are not seen until resolved_ is cleared; the object needs its node by then.
const std::vector<Ref<MeshRenderer>>& InteractableObject::renderers() {
  if (!resolved_) {
    meshRenderers_.clear();
    for (auto* r : node()->getComponentsInChildren<MeshRenderer>(true)) meshRenderers_.push_back(r->refAs<MeshRenderer>());
    resolved_ = true;
  }
  return meshRenderers_;
}

void InteractableObject::onStart() {
  // Drops a list made earlier, so that renderers added between that call and the start are
  // included.
  resolved_ = false;
  renderers();
  if (Node* s = SketchObject.get()) s->setActive(false);
}

void InteractableObject::SetMaterialActive() {
  // The flag stops repeated writes, and an object that is not selectable never lights up through
  // here.
  if (materialActive || !selectable) return;
  materialActive = true;
  for (auto& r : renderers())
    if (auto m = r ? r->material(0) : nullptr) m->setFloat("SelectionAmount", 1);
}

void InteractableObject::SetMaterialInActive() {
  if (!materialActive) return;
  materialActive = false;
  for (auto& r : renderers())
    if (auto m = r ? r->material(0) : nullptr) m->setFloat("SelectionAmount", 0);
}

void InteractableObject::onPointerEnter(const PointerEvent&) {
  // Recorded for objects that are not selectable too; only the highlight depends on selectable.
  if (ObjectManager* om = manager()) om->objectUnderMousepointer = node()->ref();
  SetMaterialActive();
}

void InteractableObject::onPointerExit(const PointerEvent&) {
  // A selected object keeps its highlight when the pointer leaves; UnselectMe removes it later.
  if (!isSelected) SetMaterialInActive();
  if (ObjectManager* om = manager())
    if (om->objectUnderMousepointer.get() == node()) om->objectUnderMousepointer.reset();
}

void InteractableObject::onPointerClick(const PointerEvent&) {
  if (!selectable) return;
  // The object manager's argument-less SelectObject is a hook with no effect.
  isSelected = true;
}

void InteractableObject::UnselectMe() {
  isSelected = false;
  SetMaterialInActive();
}

void InteractableObject::SetSketchObject(bool visible) {
  if (Node* s = SketchObject.get()) s->setActive(visible);
}

void InteractableObject::SetMaterial(MaterialRef mat) {
  if (!mat) return;
  for (auto& r : renderers())
    if (r) r->setMaterial(mat, 0);
  mat->setFloat("SelectionAmount", 1);
}

void InteractableObject::SetDepth(float from, float to, float DepthStrength, Color depthColor) {
  // A renderer that has gone since the list was made, or one with no first material, is passed
  // over.
  for (auto& r : renderers())
    if (auto m = r ? r->material(0) : nullptr) {
      m->setFloat("depthFrom", from);
      m->setFloat("depthTo", to);
      m->setFloat("_depthStrength", DepthStrength);
      m->setColor("_depthColor", depthColor);
    }
}

void InteractableObject::SetColor(Color col) {
  for (auto& r : renderers())
    if (auto m = r ? r->material(0) : nullptr) m->setColor("AlbedoColor", col);
}

void registerInteractableObject(Registry& r) {
  // isSelected and materialActive are settings as well as state, so a scene can start an object as
  // selected or as already counted lit.
  r.add<InteractableObject>("InteractableObject")
      .setting("objectManager", &InteractableObject::objectManager)
      .setting("isSelected", &InteractableObject::isSelected)
      .setting("selectable", &InteractableObject::selectable)
      .setting("materialActive", &InteractableObject::materialActive)
      .setting("SketchObject", &InteractableObject::SketchObject)
      .op("UnselectMe", &InteractableObject::UnselectMe)
      .op("SetSketchObject", &InteractableObject::SetSketchObject)
      .op("SetDepth", &InteractableObject::SetDepth)
      .op("SetColor", &InteractableObject::SetColor);
}

}  // namespace fp
