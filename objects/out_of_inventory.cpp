/*
 * Runs a small state machine fed by grab events. The home place is taken at creation and the
 * listeners are attached at start; while isSelected is set, update recolours the object, and the
 * release decides by distance whether it is detached or put back. Once out_ is set, the grab
 * handlers and update return at once.
 */
#include "objects/out_of_inventory.h"

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/renderer_component.h"
#include "platform/xr/interactable.h"

namespace fp {

namespace {
constexpr const char* kColorProperty = "_albedoColor";
}

void OutOfInventory::onCreate() {
  if (Node* n = node()) Startpos = n->localPosition();
}

void OutOfInventory::onStart() {
  if (!grabScript)
    if (Node* n = node())
      if (auto* g = n->getComponent<XRBaseInteractable>()) grabScript = g->refAs<XRBaseInteractable>();
  if (XRBaseInteractable* g = grabScript.get()) {
    grabListeners_.push_back(g->selectEntered.subscribe([this](InteractionEvent) { MoveMeOut(); }));
    grabListeners_.push_back(g->selectExited.subscribe([this](InteractionEvent) { MoveMeInt(); }));
  }
}

float OutOfInventory::distanceFromStart() const {
  Node* n = node();
  // Both points are in the parent's space, so moving the holder itself adds no distance.
  return n ? glm::length(n->localPosition() - Startpos) : 0.f;
}

void OutOfInventory::MoveMeOut() {
  if (out_) return;
  isSelected = true;
}

void OutOfInventory::update(float) {
  if (!isSelected || out_) return;
  // Uses the same strict comparison as MoveMeInt, so the colour agrees with what letting go would
  // do: a distance equal to mindistance still springs back.
  paint(distanceFromStart() > mindistance ? normaleFarbe : inactiveFarbe);
}

void OutOfInventory::MoveMeInt() {
  if (out_) return;
  Node* n = node();
  if (n && distanceFromStart() > mindistance) {
    out_ = true;
    n->setParent(nullptr, true);
    // Only this component's listeners go; the grab's other listeners are not ours.
    grabListeners_.clear();
    if (World* w = world()) w->destroy(this);
  } else if (n) {
    n->setLocalPosition(Startpos);
  }
  isSelected = false;
}

void OutOfInventory::paint(const Color& c) {
  Node* n = node();
  if (!n) return;
  if (auto* r = n->getComponent<RendererComponent>())
    if (auto m = r->material()) m->setColor(kColorProperty, c);
}

void registerOutOfInventory(Registry& r) {
  r.add<OutOfInventory>("OutOfInventory")
      .setting("mindistance", &OutOfInventory::mindistance)
      .setting("grabScript", &OutOfInventory::grabScript)
      .setting("normaleFarbe", &OutOfInventory::normaleFarbe)
      .setting("inactiveFarbe", &OutOfInventory::inactiveFarbe)
      .op("MoveMeOut", &OutOfInventory::MoveMeOut)
      .op("MoveMeInt", &OutOfInventory::MoveMeInt);
}

}  // namespace fp
