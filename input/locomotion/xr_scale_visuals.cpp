/*
 * Turns the two hands' grip events into the flags leftClick and rightClick and shows the measuring
 * line and its label only while both are set. The second grip stores the length of the rig's scale
 * in startsize, and update compares the current length with it on each frame until a hand lets go.
 * The component's own node takes over the rig's local scale at the second grip and again on those
 * frames.
 */
#include "input/locomotion/xr_scale_visuals.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_action.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/ui_text.h"

namespace fp {

// Two decimals, so 1.234 becomes "1.23 m"; snprintf cuts off what does not fit the buffer.
std::string XRScaleVisuals::distanceText(float metres) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f m", static_cast<double>(metres));
  return buf;
}

std::string XRScaleVisuals::scaleChangeText(float size, float startSize) {
  // Sizes are lengths of scale vectors, and for a uniform scale the common factor cancels out:
  // from scale 1 to 1.5 the lengths go from 1.732 to 2.598, which gives "50.0%". A start size of
  // 0, as stored without a rig, gives "0.0%" instead of a division by zero.
  const float change = startSize != 0 ? (size - startSize) / startSize * 100 : 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", static_cast<double>(change));
  return buf;
}

void XRScaleVisuals::onStart() {
  // An asset handed in through setActionAsset before the start takes precedence over the one named
  // in the settings.
  if (!asset_ && world()) asset_ = resolveInputAsset(*world(), actionAsset);
  if (asset_) {
    if (InputAction* a = asset_->findAction("XRI LeftHand", "Select")) {
      own(a->onStarted([this](const InputCallbackContext&) { LeftGrip(); }));
      own(a->onCanceled([this](const InputCallbackContext&) { LeftGripCanceled(); }));
      a->enable();
    }
    if (InputAction* a = asset_->findAction("XRI RightHand", "Select")) {
      own(a->onStarted([this](const InputCallbackContext&) { RightGrip(); }));
      own(a->onCanceled([this](const InputCallbackContext&) { RightGripCanceled(); }));
      a->enable();
    }
  }
  // update writes the positions 0 and 1, so the line needs exactly these two points.
  if (LineRenderer* l = lineRenderer.get()) l->setPositionCount(2);
  show(false);
}

// The line is hidden through its whole node, not just the renderer. The two texts are not switched
// here and keep their last content.
void XRScaleVisuals::show(bool on) {
  if (LineRenderer* l = lineRenderer.get())
    if (l->node()) l->node()->setActive(on);
  if (Node* m = MiddleObject.get()) m->setActive(on);
}

void XRScaleVisuals::copyRigScale() {
  if (Node* rig = XRRig.get(); rig && node()) node()->setLocalScale(rig->localScale());
}

// `mine` refers to the flag of the gripping hand, `other` is the value of the opposite one. With
// the left hand first, the call returns after setting leftClick; the right grip then finds `other`
// true and starts the display.
void XRScaleVisuals::grip(bool& mine, bool other) {
  mine = true;
  if (!other) return;
  copyRigScale();
  show(true);
  // Taken at the second grip, so each two-handed hold starts again at 0.0%.
  startsize = XRRig ? glm::length(XRRig->localScale()) : 0;
}

// The other hand's flag stays set, so gripping again with the released hand alone restarts the
// display with a new start size.
void XRScaleVisuals::release(bool& mine) {
  mine = false;
  show(false);
}

void XRScaleVisuals::update(float) {
  if (!leftClick || !rightClick) return;
  // Done before the controllers are checked, so the node follows the rig's scale even when a hand
  // is not set.
  copyRigScale();
  Node* l = LeftHandController.get();
  Node* r = RightHandController.get();
  if (!l || !r) return;
  const Vec3 a = l->position(), b = r->position();
  if (LineRenderer* line = lineRenderer.get()) {
    line->setPosition(0, a);
    line->setPosition(1, b);
  }
  if (Node* m = MiddleObject.get()) m->setPosition((a + b) * 0.5f);
  if (UiText* t = TextObject.get()) t->SetText(distanceText(glm::distance(a, b)));
  if (UiText* t = ScaleFactorText.get())
    t->SetText(scaleChangeText(XRRig ? glm::length(XRRig->localScale()) : 0, startsize));
}

void XRScaleVisuals::dumpState(nlohmann::json& out) const {
  out["leftClick"] = leftClick;
  out["rightClick"] = rightClick;
  out["startsize"] = startsize;
}

void registerXRScaleVisuals(Registry& r) {
  r.add<XRScaleVisuals>("XRScaleVisuals")
      .setting("actionAsset", &XRScaleVisuals::actionAsset)
      .setting("LeftHandController", &XRScaleVisuals::LeftHandController)
      .setting("RightHandController", &XRScaleVisuals::RightHandController)
      .setting("lineRenderer", &XRScaleVisuals::lineRenderer)
      .setting("TextObject", &XRScaleVisuals::TextObject)
      .setting("ScaleFactorText", &XRScaleVisuals::ScaleFactorText)
      .setting("MiddleObject", &XRScaleVisuals::MiddleObject)
      .setting("XRRig", &XRScaleVisuals::XRRig)
      .op("LeftGrip", &XRScaleVisuals::LeftGrip)
      .op("LeftGripCanceled", &XRScaleVisuals::LeftGripCanceled)
      .op("RightGrip", &XRScaleVisuals::RightGrip)
      .op("RightGripCanceled", &XRScaleVisuals::RightGripCanceled);
}

}  // namespace fp
