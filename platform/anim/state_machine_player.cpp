/*
 * Keeps a state machine running on float parameter values and one or two clocks: the current
 * state's and, during a blend, that of the state being left. update() moves the clocks, fires clip
 * events and then looks for a transition; samplePose() turns the clocks into part offsets. Timing,
 * events and pose all go through clipsOf(), so they agree on which clips a state plays and with
 * what weight.
 */
#include "platform/anim/state_machine_player.h"

#include <algorithm>
#include <cmath>

namespace fp {

StateMachinePlayer::StateMachinePlayer(std::shared_ptr<const StateMachineAsset> asset) : asset_(std::move(asset)) {
  values_.reserve(asset_->parameters.size());
  for (const auto& p : asset_->parameters) values_.push_back(p.defaultValue);
}

// Returns 0 for a state without clips, which callers must handle. With idle at 0 and walk at 1, a
// parameter of 0.25 gives idle 0.75 and walk 0.25; beyond either end, the end clip plays alone.
size_t StateMachinePlayer::clipsOf(const StateDef& s, ClipWeight out[2]) const {
  if (s.clip) {
    out[0] = {*s.clip, 1};
    return 1;
  }
  if (!s.blendParameter || s.blend.empty()) return 0;
  const float v = values_[*s.blendParameter];
  const auto& b = s.blend;
  if (v <= b.front().threshold || b.size() == 1) {
    out[0] = {b.front().clip, 1};
    return 1;
  }
  if (v >= b.back().threshold) {
    out[0] = {b.back().clip, 1};
    return 1;
  }
  size_t i = 0;
  while (i + 1 < b.size() && b[i + 1].threshold < v) ++i;
  // Here v lies above point i and not above point i + 1, so the divisor is positive even if other
  // points share a threshold.
  const float w = (v - b[i].threshold) / (b[i + 1].threshold - b[i].threshold);
  out[0] = {b[i].clip, 1 - w};
  out[1] = {b[i + 1].clip, w};
  return 2;
}

// Clips of 1 s and 2 s weighted 0.75 and 0.25 make a pass of 1.25 s. A state without clips gets 1,
// so its normalised time counts seconds at speed 1. The lower bound keeps advance() from dividing
// by zero.
float StateMachinePlayer::stateLength(size_t state) const {
  ClipWeight cw[2];
  const size_t n = clipsOf(asset_->states[state], cw);
  if (n == 0) return 1;
  float len = 0;
  for (size_t i = 0; i < n; ++i) len += cw[i].weight * asset_->clips[cw[i].clip].length;
  return std::max(len, 1e-4f);
}

// Not negative, so time can't run backwards and the event window in advance() stays ordered; a
// non-finite product stops the state.
float StateMachinePlayer::stateSpeed(const StateDef& s) const {
  float v = s.speed * speed;
  if (s.speedParameter) v *= values_[*s.speedParameter];
  return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
}

void StateMachinePlayer::advance(Playing& p, float dt, bool fireEvents, StateMachineListener* l) {
  const StateDef& s = asset_->states[p.state];
  const float before = p.time;
  p.time += dt * stateSpeed(s) / stateLength(p.state);
  if (!fireEvents) return;
  const bool fromStart = fresh_;
  fresh_ = false;
  if (!l) return;
  // Events of the clip that dominates the state now.
  ClipWeight cw[2];
  const size_t n = clipsOf(s, cw);
  if (n == 0) return;
  const AnimationClip& c = asset_->clips[cw[n == 2 && cw[1].weight > cw[0].weight ? 1 : 0].clip];
  if (c.events.empty()) return;
  const float after = p.time;
  if (!c.loop) {
    for (const auto& e : c.events) {
      const float at = e.time / c.length;
      // The window leaves out its start and includes its end, so an event exactly on an update's
      // boundary fires once. Only a fresh state includes the start.
      if ((fromStart ? at >= before : at > before) && at <= after) l->eventPassed(e);
    }
    return;
  }
  // Every pass between the two times, bounded so a long stall cannot flood the listener.
  const long first = static_cast<long>(std::floor(before));
  // Going from 0.4 to 2.6 covers passes 0 to 2, so an event halfway fires at 0.5, 1.5 and 2.5.
  // Events past the bound are dropped, since the time has already moved on.
  const long last = std::min(static_cast<long>(std::floor(after)), first + 16);
  for (long k = first; k <= last; ++k)
    for (const auto& e : c.events) {
      const float at = static_cast<float>(k) + e.time / c.length;
      if ((fromStart ? at >= before : at > before) && at <= after) l->eventPassed(e);
    }
}

bool StateMachinePlayer::conditionsHold(const TransitionDef& t) const {
  if (t.exitTime && current_.time < *t.exitTime) return false;
  for (const auto& c : t.conditions) {
    const float v = values_[c.parameter];
    switch (c.kind) {
      case Condition::Kind::Trigger:
      case Condition::Kind::Equals:
        if ((v != 0) != c.value) return false;
        break;
      case Condition::Kind::Greater:
        if (!(v > c.threshold)) return false;
        break;
      case Condition::Kind::Less:
        if (!(v < c.threshold)) return false;
        break;
    }
  }
  return true;
}

void StateMachinePlayer::checkTransitions(StateMachineListener* l) {
  for (size_t p : asset_->states[current_.state].consumes) values_[p] = 0;
  const TransitionDef* chosen = nullptr;
  for (int pass = 0; pass < 2 && !chosen; ++pass) {
    for (const auto& t : asset_->transitions) {
      const bool any = !t.from;
      if (pass == 0 ? !any : (any || *t.from != current_.state)) continue;
      if (any && t.to == current_.state && !t.canTransitionToSelf) continue;
      if (conditionsHold(t)) {
        chosen = &t;
        break;
      }
    }
  }
  if (!chosen) return;
  // Cleared before enter(), so a trigger that a listener sets again in its callbacks survives.
  for (const auto& c : chosen->conditions)
    if (c.kind == Condition::Kind::Trigger) values_[c.parameter] = 0;
  enter(chosen->to, chosen->duration, l);
}

// The first state entered reports no exit and ignores `duration`, as there is nothing to blend
// from.
void StateMachinePlayer::enter(size_t state, float duration, StateMachineListener* l) {
  if (started_) {
    if (l) l->stateExited(current_.state);
    if (duration > 0) {
      from_ = current_;
      blendTime_ = 0;
      blendDuration_ = duration;
    } else {
      from_.reset();
    }
  }
  started_ = true;
  current_ = {state, 0};
  fresh_ = true;
  if (l) l->stateEntered(state);
}

// An index out of range is ignored. Called before the first update(), this replaces the default
// state.
void StateMachinePlayer::crossFade(size_t state, float duration, StateMachineListener* listener) {
  if (state >= asset_->states.size()) return;
  enter(state, std::max(duration, 0.0f), listener);
}

void StateMachinePlayer::update(float dt, StateMachineListener* l) {
  if (!started_) enter(asset_->defaultState, 0, l);
  dt = std::max(dt, 0.0f);
  if (from_) {
    advance(*from_, dt, false, l);
    blendTime_ += dt;
    // The tolerance ends the blend on time when the summed steps fall just short through rounding.
    if (blendTime_ >= blendDuration_ - 1e-5f) from_.reset();
  }
  advance(current_, dt, true, l);
  if (l) l->stateUpdated(current_.state, dt);
  checkTransitions(l);
}

float StateMachinePlayer::currentWeight() const {
  if (!from_ || blendDuration_ <= 0) return 1;
  return std::clamp(blendTime_ / blendDuration_, 0.0f, 1.0f);
}

void StateMachinePlayer::sampleState(const Playing& p, std::vector<PartOffset>& out,
                                     std::vector<PartOffset>& scratch) const {
  std::fill(out.begin(), out.end(), PartOffset{});
  ClipWeight cw[2];
  const size_t n = clipsOf(asset_->states[p.state], cw);
  auto sampleClip = [&](size_t clip, std::vector<PartOffset>& into) {
    const AnimationClip& c = asset_->clips[clip];
    // A looping clip at 2.25 is sampled at 0.25; others hold their end. Both clips of a blend
    // share this normalised time, so cycles of different lengths stay in step.
    const float nt = c.loop ? p.time - std::floor(p.time) : std::min(p.time, 1.0f);
    const auto& parts = asset_->trackParts[clip];
    for (size_t t = 0; t < c.tracks.size(); ++t) into[parts[t]] = c.sample(t, nt * c.length);
  };
  if (n == 0) return;
  sampleClip(cw[0].clip, out);
  if (n == 1) return;
  std::fill(scratch.begin(), scratch.end(), PartOffset{});
  sampleClip(cw[1].clip, scratch);
  for (size_t i = 0; i < out.size(); ++i) out[i] = blendOffsets(out[i], scratch[i], cw[1].weight);
}

void StateMachinePlayer::samplePose(std::vector<PartOffset>& out) const {
  const size_t parts = asset_->parts.size();
  out.resize(parts);
  scratchA_.resize(parts);
  if (!started_) {
    std::fill(out.begin(), out.end(), PartOffset{});
    return;
  }
  sampleState(current_, out, scratchA_);
  if (!from_) return;
  scratchB_.resize(parts);
  scratchC_.resize(parts);
  // Needs two buffers of its own, because `out` already holds the current state's pose.
  sampleState(*from_, scratchB_, scratchC_);
  const float w = currentWeight();
  for (size_t i = 0; i < parts; ++i) out[i] = blendOffsets(scratchB_[i], out[i], w);
}

}  // namespace fp
