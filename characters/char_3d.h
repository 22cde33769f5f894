// Char3D: an animated 3D speaker. It walks to target nodes on the navigation mesh (when
// its node carries a navigation agent) or straight, turns after arriving to face a
// waypoint's direction, and reports each step of this: OnMovementStarted, then
// OnMovementStopped at the destination, OnRotatingLeft/Right when a turn starts, and
// OnCharacterTargetReached once it stands and faces the right way. A walk that cannot
// move (the agent's speed at or below ErrorSpeed, or no reachable point near the target)
// fires OnMovementNotPossible once, not every frame.
//
// It drives its figure's state machine (triggers, "movement_speed") and a second one
// along with it for connected animations. It owns none of the nodes or components it
// names. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "characters/animation_trigger_propabily.h"
#include "characters/char.h"

namespace fp {

class NavigationAgent;

class Char3D : public Char {
 public:
  // ---- settings
  Ref<Component> navMeshAgent;  // a component offering NavigationAgent; taken from the node
  bool useNavMeshAgent = true;
  std::vector<AnimationTriggerPropabily> animationTriggerPropabilies;
  bool idle = false;  // not read
  bool returnToIdle = true;
  std::string alternativeToIdle;
  std::string idleAnimation = "_idle";
  int currentAnimationIndex = 0;
  bool targetReached = true;
  bool rotating = false;
  bool rotatingStarted = false;  // not read
  Event<> OnRotatingRight;
  Event<> OnRotatingLeft;
  std::vector<std::string> triggerAnimation;
  std::vector<std::string> triggeredAnimation;
  InterfaceRef<AnimationParameters> triggeredAnimator;
  Event<> OnAnimationStarted;
  Event<> OnAnimationEnded;  // not fired

  // ---- operations
  void Init() override;
  void MoveTo(Ref<Node> target) override;
  void PlayAnimation(std::string trigger);
  void ReturnToIdleAnimation();
  void SetAlternativeIdle(std::string trigger);
  void SetToDefaultIdle();
  void SetIdleAnimation(std::string trigger);
  void SetToNormalSpeed();

  NavigationAgent* agent() const;
  const std::map<std::string, std::string>& connectedAnimation() const { return connectedAnimation_; }

  void dumpState(nlohmann::json& out) const override;

  // How close the remaining distance must come to the stopping distance to count as there.
  static constexpr float kArrivalTolerance = 1e-3f;
  // Angles (degrees) below this count as facing the waypoint's direction on arrival.
  static constexpr float kFacingOnArrival = 0.1f;
  // Angles (degrees) below this end a turn.
  static constexpr float kTurnDone = 1e-3f;

 protected:
  void update(float dt) override;
  void onDisable() override;
  void onDirectWalkArrived() override;

 private:
  void setDestination(const Vec3& p);
  // The walk cannot go anywhere: it is reported once and forgotten.
  void giveUp();
  void arrive();
  void turnStep(float dt);
  float angleToTarget() const;
  Task waitForMesh(Vec3 p);

  std::map<std::string, std::string> connectedAnimation_;
  uint64_t meshWait_ = 0;   // the task waiting for the agent to reach the mesh
  bool turnStarted_ = false;  // the current turn has fired its side event
};

}  // namespace fp
