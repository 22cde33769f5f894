// StateMachinePlayer: runs one StateMachineAsset: its parameter values, the current state
// and its time, the blend of a transition, and the clip events that playback passes.
//
// Each update: the current state's time advances (speed × speed parameter × `speed`), the
// events it passes fire in time order (across loops too), state behaviours get their update,
// then the transitions are checked (any-state ones first, then the current state's, each in
// file order; the first whose conditions all hold wins and consumes its triggers). A new
// transition during a blend starts from the state being blended to. The pose is the parts'
// offsets from rest, mixed over the blend. No nodes: the Animator applies the pose.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/anim/state_machine_asset.h"

namespace fp {

// What state behaviours and the animator hear from a player.
class StateMachineListener {
 public:
  virtual ~StateMachineListener() = default;
  virtual void stateEntered(size_t /*state*/) {}
  virtual void stateUpdated(size_t /*state*/, float /*dt*/) {}
  virtual void stateExited(size_t /*state*/) {}
  virtual void eventPassed(const ClipEvent& /*e*/) {}
};

class StateMachinePlayer {
 public:
  explicit StateMachinePlayer(std::shared_ptr<const StateMachineAsset> asset);

  const StateMachineAsset& asset() const { return *asset_; }
  float speed = 1;  // playback multiplier of the whole machine (not negative)

  // ---- parameters by index (see asset().findParameter)
  float value(size_t p) const { return values_[p]; }
  void setValue(size_t p, float v) { values_[p] = v; }

  // ---- playback
  // Advances by dt seconds; enters the default state on the first call.
  void update(float dt, StateMachineListener* listener = nullptr);
  // Blends to `state` at once over `duration` seconds (0: jumps).
  void crossFade(size_t state, float duration, StateMachineListener* listener = nullptr);

  size_t currentState() const { return current_.state; }
  // Normalised time of the current state: 1 per pass, counting loops.
  float normalizedTime() const { return current_.time; }
  bool inTransition() const { return from_.has_value(); }
  // The state being blended from, while a transition runs.
  std::optional<size_t> previousState() const { return from_ ? std::optional<size_t>(from_->state) : std::nullopt; }
  // Weight of the current state in the pose: 1 outside transitions.
  float currentWeight() const;
  // Seconds one pass of a state lasts now (blends mix their clips' lengths).
  float stateLength(size_t state) const;

  // Offsets of every part of asset().parts; `out` is resized.
  void samplePose(std::vector<PartOffset>& out) const;

 private:
  struct Playing {
    size_t state = 0;
    float time = 0;  // normalised
  };
  struct ClipWeight {
    size_t clip = 0;
    float weight = 1;
  };
  void enter(size_t state, float duration, StateMachineListener* l);
  float stateSpeed(const StateDef& s) const;
  void advance(Playing& p, float dt, bool fireEvents, StateMachineListener* l);
  bool conditionsHold(const TransitionDef& t) const;
  void checkTransitions(StateMachineListener* l);
  // The one or two clips a state plays now, with their weights.
  size_t clipsOf(const StateDef& s, ClipWeight out[2]) const;
  void sampleState(const Playing& p, std::vector<PartOffset>& out, std::vector<PartOffset>& scratch) const;

  std::shared_ptr<const StateMachineAsset> asset_;
  std::vector<float> values_;
  bool started_ = false;
  bool fresh_ = false;  // the current state has not advanced yet: events at 0 are due
  Playing current_;
  std::optional<Playing> from_;
  float blendTime_ = 0, blendDuration_ = 0;
  mutable std::vector<PartOffset> scratchA_, scratchB_, scratchC_;
};

}  // namespace fp
