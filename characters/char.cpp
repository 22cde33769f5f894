/*
 * Walks a node in a straight line to a target as a per-frame task and reports start, arrival or
 * refusal through events. MoveTo hands the target's position to startDirectWalk, which runs
 * IMoveTo. They share walkTask_: 0 means no walk, all bits set a walk being started, other values
 * the task's id.
 */
#include "characters/char.h"

#include <nlohmann/json.hpp>

#include "lessons/point_of_interest.h"
#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace fp {

void Char::Init() {
  initDone_ = true;
  if (node()) targetPosition = node()->position();
}

void Char::MoveTo(Ref<Node> target) {
  Node* t = target.get();
  if (!t) {
    log().warning(std::string(typeName()) + " on '" + (node() ? node()->name() : "") + "': MoveTo without a target");
    return;
  }
  ensureInit();
  if (targetTransform.get() == t) {
    // Walking there already: that walk reports the arrival.
    if (!directWalkRunning()) OnCharacterTargetReached.invoke();
    return;
  }
  targetTransform = target;
  OnMovementStarted.invoke();
  // The position is read once here, so the walk does not follow a target that moves later.
  startDirectWalk(t->position());
  isMoving = true;
}

void Char::startDirectWalk(const Vec3& p) {
  stopDirectWalk();
  // The task may finish before startTask returns: mark it running first.
  walkTask_ = ~uint64_t{0};
  const uint64_t id = startTask(IMoveTo(p));
  // A zero here means the walk ended inside startTask; storing its id would make
  // directWalkRunning() report a finished walk.
  if (walkTask_ != 0) walkTask_ = id;
}

void Char::stopDirectWalk() {
  // The all-bits-set marker is not a task id, so it must not reach stopTask. Stopping raises no
  // event.
  if (walkTask_ != 0 && walkTask_ != ~uint64_t{0}) stopTask(walkTask_);
  walkTask_ = 0;
}

Task Char::IMoveTo(Vec3 p) {
  targetPosition = p;
  Node* n = node();
  if (CharacterMovementSpeed <= 0) {
    log().warning("Char '" + n->name() + "' cannot walk: CharacterMovementSpeed is not above 0");
    walkTask_ = 0;
    OnMovementNotPossible.invoke();
    co_return;
  }
  float d = glm::distance(n->position(), p);
  for (;;) {
    const float step = CharacterMovementSpeed * (world() ? world()->deltaTime() : 0.0f);
    // At speed 1 and 0.02 s frames, a distance of 0.05 shrinks to 0.03, then 0.01, and the third
    // pass sets p exactly instead of overshooting.
    if (d > step) {
      if (step > 0) n->setPosition(n->position() + (p - n->position()) / d * step);
      d = glm::distance(n->position(), p);
      co_await NextFrame{};
      continue;
    }
    n->setPosition(p);
    // Cleared before the callbacks, so that they see no running walk and a walk started from them
    // does not stop this task.
    walkTask_ = 0;
    onDirectWalkArrived();
    OnCharacterTargetReached.invoke();
    co_return;
  }
}

void Char::PlayOneShot(AssetRef clip) {
  if (OneShotAudio* a = charactersAudioSource.get()) a->PlayOneShot(clip);
}

Subscription Char::onTargetReached(std::function<void()> fn) { return OnCharacterTargetReached.subscribe(std::move(fn)); }

PointOfInterest* Char::speakerPointOfInterest() { return pointOfInterest.get(); }

void Char::dumpState(nlohmann::json& out) const {
  out["targetPosition"] = toJson(targetPosition);
  out["targetTransform"] = targetTransform ? nlohmann::json(targetTransform->path()) : nlohmann::json(nullptr);
  out["isMoving"] = isMoving;
  out["isLookingInRightDirection"] = isLookingInRightDirection;
  out["distance"] = distance;
  out["isWaiting"] = isWaiting;
}

}  // namespace fp
