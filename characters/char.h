// Char: the base of every speaker of the lessons, flat or animated. It walks straight to
// a target node when asked (MoveTo), plays clips on its sound source, and answers the
// presenter's questions about where the bubble goes and how it looks (Speaker).
//
// Derived characters override Init, MoveTo and IMoveTo. A direct walk is a timed task of
// this component; a new walk ends the one before it. The component does not own its
// target, pivot, state machine or sound source. Main thread only.
#pragma once

#include <cstdint>

#include "lessons/speaker.h"
#include "platform/anim/animation_parameters.h"
#include "platform/audio/one_shot_audio.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/interface_ref.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/task.h"

namespace fp {

class PointOfInterest;

class Char : public Component, public Speaker {
 public:
  // ---- settings
  Ref<Node> speechPivot_;  // "speechPivot": the bubble goes to this node's position
  AssetRef speechbubbleFont_;
  bool SpeechBubbleLookAtCam = true;
  Color speechBubbleColor_{1, 1, 1, 1};
  Color speechBubbleTextColor_{0, 0, 0, 1};
  Event<> OnCharacterTargetReached;
  Event<> OnMovementStarted;
  Event<> OnMovementStopped;
  Event<> OnMovementNotPossible;
  Vec3 targetPosition{0, 0, 0};
  Ref<Node> targetTransform;
  float AnimationMovementSpeedFactor = 1;
  float CharacterMovementSpeed = 1;  // units per second of direct walks
  InterfaceRef<AnimationParameters> characterAnimator;
  bool isMoving = false;
  bool newTargetSet = false;  // not read
  bool isLookingInRightDirection = false;
  bool LookingActive = false;
  float distance = 0;
  bool isWaiting = false;
  float ErrorSpeed = 0.1f;
  Ref<PointOfInterest> pointOfInterest;
  InterfaceRef<OneShotAudio> charactersAudioSource;

  // ---- operations
  // Sets the walk target to the node's own position.
  virtual void Init();
  // Walks straight to `target`. Asked for the target it already stands at, it reports
  // arrival at once; asked for the target it is walking to, the walk goes on.
  virtual void MoveTo(Ref<Node> target);
  // The direct walk to `p` at CharacterMovementSpeed, ending exactly on `p`.
  virtual Task IMoveTo(Vec3 p);
  void PlayOneShot(AssetRef clip);

  // True while a direct walk task runs.
  bool directWalkRunning() const { return walkTask_ != 0; }

  // ---- Speaker
  Subscription onTargetReached(std::function<void()> fn) override;
  PointOfInterest* speakerPointOfInterest() override;
  Node* speechPivot() override { return speechPivot_.get(); }
  Node* speakerNode() override { return node(); }
  bool speechBubbleLookAtCam() const override { return SpeechBubbleLookAtCam; }
  AssetRef speechbubbleFont() const override { return speechbubbleFont_; }
  Color speechBubbleColor() const override { return speechBubbleColor_; }
  Color speechBubbleTextColor() const override { return speechBubbleTextColor_; }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override { ensureInit(); }
  // A walk asked for before the first frame (a lesson starting in the same frame) finds
  // the character set up already.
  void ensureInit() {
    if (!initDone_) Init();
  }
  // Timed tasks end with the node's activity; so does the walk.
  void onDisable() override { stopDirectWalk(); }
  // Starts the direct walk task, ending one that still runs.
  void startDirectWalk(const Vec3& p);
  void stopDirectWalk();
  // Called by the direct walk when it has arrived, before OnCharacterTargetReached.
  virtual void onDirectWalkArrived() {}

 private:
  uint64_t walkTask_ = 0;
  bool initDone_ = false;
};

}  // namespace fp
