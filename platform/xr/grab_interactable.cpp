/*
 * Works out the pose a held object should take from its holder's attach node, and brings it there
 * by transform, by kinematic body or by velocity. The first select saves the body's settings and
 * changes them for the hold; each follow that finds a world records a timed position; the last
 * release restores the settings and turns the recorded positions into a throw. All three movement
 * types take their goal from targetPose.
 */
#include "platform/xr/grab_interactable.h"

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/xr/interactor.h"

namespace fp {

Rigidbody* XRGrabInteractable::body() const { return node() ? node()->getComponent<Rigidbody>() : nullptr; }

std::optional<std::pair<Vec3, Quat>> XRGrabInteractable::targetPose() const {
  XRBaseInteractor* holder = firstInteractorSelecting();
  Node* self = node();
  if (!holder || !self) return std::nullopt;
  Node* a = holder->attachNode();
  if (!a) return std::nullopt;
  const Vec3 ap = a->position();
  const Quat ar = a->rotation();
  // The offsets were stored in the attach node's frame, so turning the hand swings the object
  // around the attach point as if fixed to it.
  if (useDynamicAttach) return std::make_pair(ap + ar * dynamicOffsetPos_, glm::normalize(ar * dynamicOffsetRot_));
  // This object's attach point (relative to its origin) goes onto the holder's.
  Quat localRot(1, 0, 0, 0);
  Vec3 localPos(0);
  if (Node* own = attachTransform.get(); own && own != self) {
    localRot = glm::inverse(self->rotation()) * own->rotation();
    localPos = glm::inverse(self->rotation()) * (own->position() - self->position());
  }
  // Solves rot * localRot = ar and position + rot * localPos = ap. With no rotations, an attach
  // point 0.2 along z and a holder at (0, 1, 0), the object's origin goes to (0, 1, -0.2).
  const Quat rot = glm::normalize(ar * glm::inverse(localRot));
  return std::make_pair(ap - rot * localPos, rot);
}

void XRGrabInteractable::onSelectEntered(const InteractionEvent& e) {
  // Only the first holder saves the body. Saving again for a second hand would record the settings
  // changed for the hold, and the release would restore those.
  if (interactorsSelecting().size() == 1) {
    if (Rigidbody* rb = body()) {
      saved_ = SavedBody{rb->isKinematic, rb->useGravity, rb->drag};
      if (movementType == MovementType::VelocityTracking) {
        rb->useGravity = false;
        rb->drag = 0;
      } else {
        rb->isKinematic = true;
      }
    }
    samples_.clear();
  }
  if (useDynamicAttach && e.interactor && node()) {
    if (Node* a = e.interactor->attachNode()) {
      // Has to be measured before follow moves the object: the target then equals the present pose
      // and the object doesn't jump on being taken.
      const Quat inv = glm::inverse(a->rotation());
      dynamicOffsetPos_ = inv * (node()->position() - a->position());
      dynamicOffsetRot_ = inv * node()->rotation();
    }
  }
  // A step of 0 puts transform-driven objects in place at once and records the first throw sample;
  // a velocity-tracked body is not driven yet, as its speeds are divided by dt.
  follow(0);
}

void XRGrabInteractable::onSelectExited(const InteractionEvent&) {
  if (isSelected()) return;  // another hand still holds it
  Rigidbody* rb = body();
  if (rb && saved_) {
    // Restored before the throw, because the test below must see the body's own kinematic setting:
    // a body that was kinematic before the grab gets no velocity.
    rb->isKinematic = saved_->isKinematic;
    rb->useGravity = saved_->useGravity || forceGravityOnDetach;
    rb->drag = saved_->drag;
    if (throwOnDetach && !rb->isKinematic && samples_.size() >= 2) {
      const Sample& first = samples_.front();
      const Sample& last = samples_.back();
      const double span = last.time - first.time;
      // Average velocity from the oldest to the newest sample: 0.3 units in 0.2 s at scale 1.5
      // gives 2.25 units per second. Samples taken at the same time have no span to divide by, so
      // no velocity is set.
      if (span > 1e-6) rb->setVelocity((last.position - first.position) / static_cast<float>(span) * throwVelocityScale);
    } else if (!rb->isKinematic) {
      rb->setVelocity(Vec3(0));
    }
  }
  saved_.reset();
  samples_.clear();
}

void XRGrabInteractable::processInteractable(float dt, bool late) {
  if (!isSelected()) return;
  // Kinematic bodies are steered in the physics step; the rest follows after all updates.
  if (late || movementType == MovementType::VelocityTracking) follow(dt);
}

void XRGrabInteractable::follow(float dt) {
  auto pose = targetPose();
  Node* self = node();
  if (!pose || !self || !isFinite(pose->first) || !isFinite(pose->second)) return;
  Rigidbody* rb = body();
  switch (movementType) {
    case MovementType::Instantaneous:
      if (trackPosition) self->setPosition(pose->first);
      if (trackRotation) self->setRotation(pose->second);
      break;
    case MovementType::Kinematic:
      if (rb && rb->isKinematic) {
        if (trackPosition) rb->movePosition(pose->first);
        if (trackRotation) rb->moveRotation(pose->second);
      } else {
        if (trackPosition) self->setPosition(pose->first);
        if (trackRotation) self->setRotation(pose->second);
      }
      break;
    case MovementType::VelocityTracking:
      if (rb && dt > 0) {
        // The speed that closes the whole gap in one step: 0.1 units over 0.02 s gives 5 units per
        // second.
        if (trackPosition) rb->setVelocity((pose->first - self->position()) / dt);
        if (trackRotation) {
          Quat d = pose->second * glm::inverse(self->rotation());
          // d and -d are the same rotation; a non-negative w picks the short way round, 10 degrees
          // instead of 350.
          if (d.w < 0) d = -d;
          // Rounding can push w slightly above 1, where acos would give NaN.
          const float angle = 2 * std::acos(std::min(1.0f, d.w));
          // With almost no turn left the axis is undefined; a fixed one serves, as the angle is
          // then near 0.
          const Vec3 axis = glm::length(Vec3(d.x, d.y, d.z)) > 1e-6f ? glm::normalize(Vec3(d.x, d.y, d.z)) : Vec3(0, 1, 0);
          rb->setAngularVelocity(axis * (angle / dt));
        }
      } else if (!rb) {
        if (trackPosition) self->setPosition(pose->first);
        if (trackRotation) self->setRotation(pose->second);
      }
      break;
  }
  if (World* w = world()) {
    // Samples record the target position, not where the body got to, so the throw follows the
    // hand. Trimming stops at two samples, so a slow frame still leaves a span to measure.
    samples_.push_back({w->time(), trackPosition ? pose->first : self->position()});
    while (samples_.size() > 2 && w->time() - samples_.front().time > throwSmoothingDuration) samples_.pop_front();
  }
}

}  // namespace fp
