/*
 * Walks a 3D figure to a target and turns it there, as a small state machine held in flags. MoveTo
 * resets the flags and hands the route to the navigation agent or to a direct walk; update then
 * polls the agent, detects arrival, blockage or a broken path, and runs the final turn.
 * targetReached closes the cycle once the figure neither moves nor still has to face its way.
 * Giving up puts the flags in that same resting state but reports a different event. The remaining
 * methods pass triggers to the animators.
 */
#include "characters/char_3d.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "characters/way_point.h"
#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/nav/navigation_agent.h"

namespace fp {

namespace {

std::string vecText(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// `from` turned towards `to` by at most `maxDegrees`, along the shorter way.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  // A quaternion and its negative are the same rotation, so the sign is dropped to get the shorter
  // angle. The clamp keeps rounding from pushing acos outside its domain.
  const float d = std::clamp(std::abs(glm::dot(from, to)), 0.0f, 1.0f);
  const float angle = glm::degrees(2.0f * std::acos(d));
  // Also rules out a division by zero below. For 90 degrees apart and a limit of 9, the slerp
  // fraction is 0.1.
  if (angle <= maxDegrees || angle <= 0) return to;
  return glm::normalize(glm::slerp(from, to, maxDegrees / angle));
}

}  // namespace

NavigationAgent* Char3D::agent() const { return dynamic_cast<NavigationAgent*>(navMeshAgent.get()); }

void Char3D::Init() {
  Char::Init();
  // The reference is rebuilt from the node's components, first match taken, and useNavMeshAgent
  // follows the result, so values set beforehand do not survive.
  navMeshAgent.reset();
  if (Node* n = node())
    for (auto& c : n->components())
      if (dynamic_cast<NavigationAgent*>(c.get())) {
        navMeshAgent = c->ref();
        break;
      }
  useNavMeshAgent = static_cast<bool>(navMeshAgent);
  // A figure standing at its start has arrived and faces its way: the per-frame check
  // would otherwise report an arrival nobody asked for.
  if (targetReached && !isMoving && !rotating) isLookingInRightDirection = true;
  connectedAnimation_.clear();
  // Entries without a partner stay unconnected.
  for (size_t i = 0; i < triggerAnimation.size() && i < triggeredAnimation.size(); ++i)
    connectedAnimation_[triggerAnimation[i]] = triggeredAnimation[i];
}

void Char3D::MoveTo(Ref<Node> target) {
  Node* t = target.get();
  if (!t) {
    log().warning("Char3D '" + node()->name() + "': MoveTo without a target");
    return;
  }
  ensureInit();
  // The waypoint decides whether the walk ends with a turn; a target without one leaves
  // LookingActive as it was.
  if (useNavMeshAgent)
    if (auto* wp = t->getComponent<WayPoint>()) LookingActive = wp->LookAt;
  if (targetTransform.get() == t) {
    // On the way there already: that walk reports its arrival. Standing there: arrived.
    if (isMoving || rotating || meshWait_ != 0 || directWalkRunning()) return;
    targetReached = true;
    isLookingInRightDirection = true;
    OnCharacterTargetReached.invoke();
    return;
  }
  targetReached = false;
  targetTransform = target;
  isLookingInRightDirection = false;
  rotating = false;
  turnStarted_ = false;
  isWaiting = false;
  // A wait left from the previous target would otherwise send the agent to the old point later.
  if (meshWait_ != 0) stopTask(meshWait_);
  meshWait_ = 0;
  OnMovementStarted.invoke();
  NavigationAgent* a = useNavMeshAgent ? agent() : nullptr;
  if (a) {
    // A direct walk still running would compete with the agent for the node's position.
    stopDirectWalk();
    if (!a->isOnNavMesh()) {
      // Not moving yet, but isLookingInRightDirection is false, which keeps update from taking the
      // wait for an arrival.
      isMoving = false;
      meshWait_ = startTask(waitForMesh(t->position()));
      return;
    }
    setDestination(t->position());
    return;
  }
  startDirectWalk(t->position());
  isMoving = true;
}

Task Char3D::waitForMesh(Vec3 p) {
  for (;;) {
    NavigationAgent* a = agent();
    if (!a) {
      meshWait_ = 0;
      co_return;
    }
    if (a->isOnNavMesh()) break;
    co_await NextFrame{};
  }
  // Cleared first, because update leaves the agent alone while a wait is registered.
  meshWait_ = 0;
  setDestination(p);
}

void Char3D::setDestination(const Vec3& p) {
  NavigationAgent* a = agent();
  if (!a || !a->setDestination(p)) {
    log().warning("Char3D '" + node()->name() + "': nothing near " + vecText(p) + " can be reached; the walk is given up");
    giveUp();
    return;
  }
  const Vec3 d = a->destination();
  if (glm::distance(d, p) > kArrivalTolerance)
    log().info("Char3D '" + node()->name() + "' walks to " + vecText(d) + ", the reachable point nearest to " + vecText(p));
  // The agent may settle for a nearby reachable point; that point, not the requested one, is kept
  // as the target position.
  targetPosition = d;
  isMoving = true;
}

void Char3D::giveUp() {
  if (NavigationAgent* a = agent()) a->resetPath();
  // Forgotten, so that asking for the same target again tries again.
  targetTransform.reset();
  isMoving = false;
  isWaiting = false;
  rotating = false;
  // These flags describe a finished walk, so update returns early and does not report an arrival
  // as well.
  targetReached = true;
  isLookingInRightDirection = true;
  // Fired last, so a listener that calls MoveTo starts from settled flags and its new walk is not
  // overwritten.
  OnMovementNotPossible.invoke();
}

float Char3D::angleToTarget() const {
  const Node* t = targetTransform.get();
  if (!t || !node()) return 0;
  const Vec3 a = node()->forward(), b = t->forward();
  // atan2 stays accurate for tiny angles, where acos of the dot product loses precision; the turn
  // limit of 0.001 degrees depends on that. A missing target gives 0 and so counts as faced.
  return glm::degrees(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)));
}

void Char3D::arrive() {
  // targetReached is left to the end of update, which sets it once the figure is also not moving.
  isLookingInRightDirection = true;
  rotating = false;
  turnStarted_ = false;
  OnCharacterTargetReached.invoke();
}

void Char3D::turnStep(float dt) {
  Node* t = targetTransform.get();
  if (!t || angleToTarget() <= kTurnDone) {
    log().info("Stop");
    arrive();
    return;
  }
  isLookingInRightDirection = false;
  // The side event belongs to the start of a turn; later frames of the same turn skip it.
  if (!turnStarted_) {
    turnStarted_ = true;
    // The side the figure turns to: left of its forward direction when the cross
    // product points down (x right, y up, z forward).
    if (glm::cross(node()->forward(), t->forward()).y < 0) {
      OnRotatingLeft.invoke();
      log().info("TurnLeft");
    } else {
      OnRotatingRight.invoke();
      log().info("TurnRight");
    }
  }
  rotating = true;
  const NavigationAgent* a = agent();
  // Degrees for this frame: an angular speed of 120 at dt = 0.02 gives 2.4, so a quarter turn
  // takes about 38 frames.
  float maxStep = a ? a->angularSpeed() * dt : 0;
  // Written as a negation so that NaN is caught too. A limit of 360 exceeds the largest possible
  // angle, so the turn completes in one step.
  if (!(maxStep > 0)) {
    log().warning("Char3D '" + node()->name() + "': the agent's angular speed is not above 0; it faces the target at once");
    maxStep = 360;
  }
  node()->setRotation(rotateTowards(node()->rotation(), t->rotation(), maxStep));
}

void Char3D::update(float dt) {
  if (targetReached) {
    // If other flags contradict a reached target, they are settled here with a single arrival
    // event; the next frame finds them consistent.
    if (isMoving || rotating || !isLookingInRightDirection) {
      isMoving = false;
      rotating = false;
      isLookingInRightDirection = true;
      OnCharacterTargetReached.invoke();
    }
    return;
  }
  NavigationAgent* a = useNavMeshAgent ? agent() : nullptr;
  distance = a ? a->remainingDistance() : glm::distance(node()->position(), targetPosition);
  if (isMoving && !rotating && a)
    if (AnimationParameters* anim = characterAnimator.get())
      anim->setFloat("movement_speed", glm::length(a->velocity()) * AnimationMovementSpeedFactor);
  // Agent walks are tracked here. A direct walk reports through onDirectWalkArrived, and the last
  // line of this method then closes it.
  if (a && meshWait_ == 0) {
    // While a path is still being computed, its status and arrival say nothing about the new
    // target.
    if (isMoving && !a->pathPending()) {
      if (a->pathStatus() == NavigationAgent::PathStatus::Invalid) {
        log().warning("Char3D '" + node()->name() + "': the path to its target broke off; the walk is given up");
        giveUp();
        return;
      }
      if (a->arrived()) {
        isMoving = false;
        isWaiting = false;
        OnMovementStopped.invoke();
        // Within 0.1 degrees the figure counts as facing its way. Otherwise
        // isLookingInRightDirection stays false and turnStep begins further down in this same
        // frame.
        if (!LookingActive || angleToTarget() < kFacingOnArrival) arrive();
      }
    }
    // isWaiting makes the blockage a single report; it is lifted, with OnMovementStarted, when the
    // agent's speed rises above ErrorSpeed again.
    if (isMoving && a->speed() <= ErrorSpeed && !isWaiting) {
      isWaiting = true;
      OnMovementNotPossible.invoke();
    }
    if (isWaiting && a->speed() > ErrorSpeed) {
      isWaiting = false;
      OnMovementStarted.invoke();
    }
    if (!isMoving && LookingActive && !isLookingInRightDirection) turnStep(dt);
  }
  if (!isMoving && isLookingInRightDirection) targetReached = true;
}

void Char3D::onDirectWalkArrived() {
  // Direct walks end without a turn, so both conditions for targetReached are met at once.
  isMoving = false;
  isLookingInRightDirection = true;
}

void Char3D::onDisable() {
  Char::onDisable();
  // With the id cleared, a repeated MoveTo to the same target is not mistaken for one that is
  // still waiting.
  meshWait_ = 0;
}

void Char3D::PlayAnimation(std::string trigger) {
  // A trigger with a partner also starts the second animator; one without still reaches the
  // figure's own.
  if (auto it = connectedAnimation_.find(trigger); it != connectedAnimation_.end()) {
    OnAnimationStarted.invoke();
    if (AnimationParameters* other = triggeredAnimator.get()) other->setTrigger(it->second);
  }
  if (AnimationParameters* anim = characterAnimator.get()) anim->setTrigger(trigger);
}

void Char3D::ReturnToIdleAnimation() {
  AnimationParameters* anim = characterAnimator.get();
  if (returnToIdle) {
    if (anim) anim->setTrigger(idleAnimation);
    log().info("!IDLE!");
  } else if (anim) {
    anim->setTrigger(alternativeToIdle);
  }
}

void Char3D::SetAlternativeIdle(std::string /*trigger*/) { returnToIdle = false; }

void Char3D::SetToDefaultIdle() { returnToIdle = true; }

void Char3D::SetIdleAnimation(std::string trigger) {
  for (size_t i = 0; i < animationTriggerPropabilies.size(); ++i)
    if (animationTriggerPropabilies[i].triggerName == trigger) currentAnimationIndex = static_cast<int>(i);
}

void Char3D::SetToNormalSpeed() {
  // Lasts until update writes the agent's speed into the same parameter during a walk.
  if (AnimationParameters* anim = characterAnimator.get()) anim->setFloat("movement_speed", 1);
}

void Char3D::dumpState(nlohmann::json& out) const {
  Char::dumpState(out);
  out["targetReached"] = targetReached;
  out["rotating"] = rotating;
  out["useNavMeshAgent"] = useNavMeshAgent;
}

}  // namespace fp
