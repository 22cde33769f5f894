/*
 * Makes a body follow a holding hand's height and raises an event when it passes a trigger height.
 * SelectEntered records the hand and both starting heights, lateUpdate works out the new height
 * from them each frame, and SelectExited ends the pull. The fired flag ties these together: End
 * sets it, and rearm clears it once the body is back down or released.
 */
#include "input/grab/limit_rigidbody_movement.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/xr/interactor.h"

namespace fp {

namespace {
constexpr float kTinyBar = 1e-6f;  // a bar of no length cannot show a ratio
}

Node* LimitRigidbodyMovement::bodyNode() const {
  const Rigidbody* rb = rigidbody.get();
  return rb ? rb->node() : nullptr;
}

void LimitRigidbodyMovement::onStart() { ensureStart(); }

// Called from onStart and from SelectEntered, so a grab that comes first still finds the heights
// measured. measured_ is set before the checks, so measuring and warnings happen once; later calls
// just check that the body exists.
bool LimitRigidbodyMovement::ensureStart() {
  if (measured_) return bodyNode() != nullptr;
  measured_ = true;
  const std::string me = "LimitRigidbodyMovement on '" + (node() ? node()->name() : std::string("?")) + "'";
  Node* body = bodyNode();
  if (!body) {
    log().warning(me + ": no rigidbody to move");
    return false;
  }
  StartY = body->position().y;
  if (const Node* p = pos0.get()) barStartSize = glm::distance(p->position(), body->position());
  if (Bar && (!pos0 || barStartSize < kTinyBar))
    log().warning(me + ": pos0 is missing or at the body, the bar keeps its size");
  if (MinY > MaxY) log().warning(me + ": MinY is above MaxY, the lever stays at MaxY");
  return true;
}

void LimitRigidbodyMovement::SelectEntered(const InteractionEvent& e) {
  if (!ensureStart()) return;
  XRBaseInteractor* i = e.interactor.get();
  const Node* hand = i ? i->node() : nullptr;
  if (!hand) return;  // the desktop pointer has no height to follow
  // A second hand that grabs during a pull takes over here. Both start heights are taken anew, so
  // the body does not jump.
  baseInteractor = e.interactor;
  interactorStartY = hand->position().y;
  bodyStartY = bodyNode()->position().y;
  isUpdating = true;
}

void LimitRigidbodyMovement::SelectExited(const InteractionEvent& e) {
  // Another holder letting go does not end this pull.
  if (baseInteractor && e.interactor.get() != baseInteractor.get()) return;
  isUpdating = false;
  baseInteractor.reset();
  // lateUpdate stops following after a release, so its own re-arming branch would not be reached.
  if (fired) rearm();
}

void LimitRigidbodyMovement::rearm() {
  fired = false;
  if (Collider* c = collider.get()) c->setEnabled(true);
}

void LimitRigidbodyMovement::End() {
  // Set before the collider is switched off and listeners run, so both already find the lever
  // marked as fired.
  fired = true;
  ++timesReached;
  if (Collider* c = collider.get()) c->setEnabled(false);
  log().info("Lever '" + (node() ? node()->name() : std::string("?")) + "' reached its top");
  triggerReached.invoke();
}

void LimitRigidbodyMovement::lateUpdate(float) {
  if (!isUpdating) return;
  Node* body = bodyNode();
  const XRBaseInteractor* i = baseInteractor.get();
  const Node* hand = i ? i->node() : nullptr;
  if (!body || !hand) {
    // The hand or the body went away without a select exit.
    isUpdating = false;
    baseInteractor.reset();
    if (fired) rearm();
    return;
  }
  // With the body at 1.0 and the hand at 1.4 when grabbed, a hand now at 1.6 gives a rise of 0.2
  // and a height of 1.2.
  const float rise = hand->position().y - interactorStartY;
  // A NaN or infinite hand height would spoil the body's position, so the body keeps its last
  // height for this frame.
  if (!std::isfinite(rise)) return;
  float h = bodyStartY + rise;
  h = std::max(h, StartY + MinY);
  // The upper limit is applied last and so wins if the limits are crossed.
  h = std::min(h, StartY + MaxY);
  Vec3 p = body->position();
  p.y = h;
  body->setPosition(p);

  // A start distance of 0.5 and a present one of 1.25 give a y scale of 2.5. The length check
  // prevents a division by nearly zero.
  if (Node* bar = Bar.get(); bar && pos0 && barStartSize >= kTinyBar)
    bar->setLocalScale({1, glm::distance(pos0->position(), p) / barStartSize, 1});

  // With StartY 2 and triggerSize 0.95 it fires above 2.95 and re-arms at 2.95 or lower. The
  // height is already clamped, so a triggerSize equal to or above MaxY would not fire.
  if (h > StartY + triggerSize) {
    if (!fired) End();
  } else if (fired) {
    rearm();
  }
}

void LimitRigidbodyMovement::dumpState(nlohmann::json& out) const {
  out["StartY"] = StartY;
  out["barStartSize"] = barStartSize;
  out["isUpdating"] = isUpdating;
  out["fired"] = fired;
  out["timesReached"] = timesReached;
}

void registerLimitRigidbodyMovement(Registry& r) {
  r.add<LimitRigidbodyMovement>("LimitRigidbodyMovement")
      .setting("MinY", &LimitRigidbodyMovement::MinY)
      .setting("MaxY", &LimitRigidbodyMovement::MaxY)
      .setting("triggerSize", &LimitRigidbodyMovement::triggerSize)
      .setting("rigidbody", &LimitRigidbodyMovement::rigidbody)
      .setting("Bar", &LimitRigidbodyMovement::Bar)
      .setting("triggerReached", &LimitRigidbodyMovement::triggerReached)
      .setting("pos0", &LimitRigidbodyMovement::pos0)
      .setting("collider", &LimitRigidbodyMovement::collider)
      .op("SelectEntered", &LimitRigidbodyMovement::SelectEntered)
      .op("SelectExited", &LimitRigidbodyMovement::SelectExited)
      .op("End", &LimitRigidbodyMovement::End);
}

}  // namespace fp
