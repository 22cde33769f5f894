/*
 * Loads a state machine, binds it to nodes and components, and drives both once per frame. Loading
 * makes player_; the first update or CrossFade then resolves part paths and behaviour names
 * through bindParts. After that, update advances the player, which reports back through the
 * listener methods, and writes the sampled pose to the parts. The flags loadTried_, partsBound_
 * and played_ keep loading, binding and the choice of start state from being repeated, and
 * loadJson resets the last two for a new machine.
 */
#include "platform/anim/animator.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

namespace {
const char* typeText(ParameterType t) {
  switch (t) {
    case ParameterType::Trigger: return "a trigger";
    case ParameterType::Float: return "a float";
    case ParameterType::Bool: return "a bool";
  }
  return "?";
}
}  // namespace

void Animator::onCreate() { load(); }

// Lets a setter that runs before onCreate start the load itself. After a failed try player_ stays
// null and the setters do nothing.
bool Animator::loaded() {
  if (!loadTried_) load();
  return player_ != nullptr;
}

void Animator::load() {
  // Set before the early returns, so that a failed load is not tried again, with its warning, on
  // each later call of loaded().
  loadTried_ = true;
  if (controller.empty()) return;
  World* w = world();
  if (!w) return;
  const std::string where = "Animator on '" + (node() ? node()->path() : std::string("?")) + "'";
  if (controller.kind != "animation") {
    log().warning(where + ": '" + controller.text() + "' is not an animation (\"animation:name\")");
    return;
  }
  const std::string rel = "animations/" + controller.name + ".json";
  auto path = w->assets().pathInContent(rel);
  if (!path) {
    log().warning(where + ": animation path '" + rel + "' leaves the content folder");
    return;
  }
  auto text = readTextFile(*path);
  if (!text) {
    log().warning(where + ": cannot read animation file " + path->string());
    return;
  }
  std::string err;
  auto j = parseJsonText(*text, &err);
  if (!j) {
    log().warning(where + ": animation file " + path->string() + " is not JSON: " + err);
    return;
  }
  loadJson(*j, path->string());
}

bool Animator::loadJson(const nlohmann::json& j, const std::string& name) {
  loadTried_ = true;
  try {
    // Parsing comes before any member changes: if it throws, player_ and the binding flags are as
    // they were.
    auto asset = parseStateMachine(j, name);
    player_ = std::make_unique<StateMachinePlayer>(std::move(asset));
    player_->speed = speed;
    // The bindings hold indices into the asset, so a new asset needs new ones; startState is
    // applied anew as well.
    partsBound_ = false;
    played_ = false;
    return true;
  } catch (const AnimationAssetError& e) {
    log().warning("Animator on '" + (node() ? node()->path() : std::string("?")) + "': animation " + name +
                  " refused at '" + e.pointer + "': " + e.what() + "; the figure keeps its rest pose");
    return false;
  }
}

// Needs player_. Fills parts_ in the order of the asset's parts and behaviours_ in the order of
// its states.
void Animator::bindParts() {
  partsBound_ = true;
  parts_.clear();
  behaviours_.clear();
  const auto& a = player_->asset();
  for (const auto& p : a.parts) {
    Part part;
    if (Node* n = node()->find(p)) {
      part.node = n->ref();
      part.position = n->localPosition();
      part.rotation = n->localRotation();
      part.scale = n->localScale();
    } else {
      log().warningOnce("anim-part:" + a.name + ":" + node()->path() + ":" + p,
                        "Animator on '" + node()->path() + "': no part '" + p + "' for animation " + a.name);
    }
    // A part that was not found is stored too, with an empty node, so that parts_[i] still belongs
    // to pose_[i] in update.
    parts_.push_back(part);
  }
  for (size_t s = 0; s < a.states.size(); ++s) {
    for (const auto& type : a.states[s].behaviours) {
      Component* found = nullptr;
      for (const auto& c : node()->components()) {
        const TypeInfo* ti = c->typeInfo();
        if (!ti || ti->name != type || !dynamic_cast<AnimatorStateBehaviour*>(c.get())) continue;
        bool taken = false;
        // One component serves one entry. If states 0 and 1 both name the same type and the node
        // has two such components, the first goes to state 0 and the second to state 1.
        for (const auto& b : behaviours_) taken = taken || b.component.get() == c.get();
        if (taken) continue;
        found = c.get();
        break;
      }
      if (found) {
        behaviours_.push_back({s, found->ref()});
      } else {
        log().warningOnce("anim-behaviour:" + node()->path() + ":" + type,
                          "Animator on '" + node()->path() + "': state '" + a.states[s].name + "' names behaviour '" +
                              type + "', which no component of this node is");
      }
    }
  }
}

void Animator::update(float dt) {
  if (!player_) return;
  if (!partsBound_) bindParts();
  // Comes after the binding, so that hooks called through this listener find their components.
  // CrossFade sets the flag too, so a state asked for before the first frame is not replaced by
  // startState.
  if (!played_) {
    played_ = true;
    if (!startState.empty() && player_->asset().findState(startState)) player_->crossFade(*player_->asset().findState(startState), 0, this);
    else if (!startState.empty()) log().warning("Animator on '" + node()->path() + "': no start state '" + startState + "'");
  }
  // Copied each frame, so a changed setting counts from the next update; a negative one is passed
  // on as 0.
  player_->speed = speed < 0 ? 0 : speed;
  player_->update(dt, this);
  if (!player_) return;  // an event handler may have swapped the machine
  player_->samplePose(pose_);
  const size_t n = std::min(pose_.size(), parts_.size());
  for (size_t i = 0; i < n; ++i) {
    Node* p = parts_[i].node.get();
    if (!p) continue;
    const PartOffset& o = pose_[i];
    // Built from the stored rest pose and not from the node's present one, so offsets do not add
    // up over the frames: rest x 2 with offset 0.5 gives 2.5 each time. Scale multiplies instead:
    // rest 2 with factor 1.5 gives 3.
    p->setLocalPosition(parts_[i].position + o.position);
    p->setLocalRotation(parts_[i].rotation * o.rotation);
    p->setLocalScale(parts_[i].scale * o.scale);
  }
}

// Shared by the three state callbacks; `which` is 0 for enter, 1 for update and anything else for
// exit.
void Animator::callHooks(size_t state, int which, float dt) {
  if (behaviours_.empty()) return;
  AnimatorStateInfo info;
  // A view into the asset's own string: a hook that wants to keep the name must copy it.
  info.name = player_->asset().states[state].name;
  // The player's time belongs to its current state, so a hook for another state is given 0.
  info.normalizedTime = player_->currentState() == state ? player_->normalizedTime() : 0;
  info.length = player_->stateLength(state);
  info.deltaTime = dt;
  // A copy, because a hook can lead to bindParts, which clears behaviours_.
  const auto list = behaviours_;
  for (const auto& b : list) {
    if (b.state != state) continue;
    Component* c = b.component.get();
    // Checked right before each call, since an earlier hook may have destroyed or disabled this
    // component.
    if (!c || c->destroyed() || !c->enabled()) continue;
    auto* h = dynamic_cast<AnimatorStateBehaviour*>(c);
    if (which == 0) h->OnStateEnter(*this, info);
    else if (which == 1) h->OnStateUpdate(*this, info);
    else h->OnStateExit(*this, info);
  }
}

void Animator::stateEntered(size_t state) { callHooks(state, 0, 0); }
void Animator::stateUpdated(size_t state, float dt) { callHooks(state, 1, dt); }
void Animator::stateExited(size_t state) { callHooks(state, 2, 0); }

void Animator::eventPassed(const ClipEvent& e) {
  bool handled = false;
  // A copy, as the operations called below may add or remove components of this node.
  const auto comps = node()->components();
  for (const auto& c : comps) {
    if (c.get() == this || c->destroyed()) continue;
    const TypeInfo* ti = c->typeInfo();
    const OpInfo* op = ti ? ti->findOp(e.op) : nullptr;
    // A clip event carries no arguments, so an operation of the same name that takes some does not
    // count as a taker.
    if (!op || op->arity != 0) continue;
    handled = true;
    op->call(*c, {});
  }
  // A listener of OnAnimationEvent counts as a taker too; the warning is for events that reach
  // nobody.
  if (!handled && OnAnimationEvent.listenerCount() == 0)
    log().warningOnce("anim-event:" + node()->path() + ":" + e.op,
                      "Animator on '" + node()->path() + "': no component here takes the animation event '" + e.op + "'");
  OnAnimationEvent.invoke(e.op);
}

// Used by the setters. The getters look names up themselves: they neither load the machine nor
// warn, and give 0 or false for an unknown or mistyped name.
std::optional<size_t> Animator::parameter(std::string_view name, ParameterType type) const {
  if (!player_) return std::nullopt;
  auto p = player_->asset().findParameter(name);
  const std::string where = "Animator on '" + (node() ? node()->path() : std::string("?")) + "'";
  if (!p) {
    log().warningOnce("anim-param:" + where + ":" + std::string(name),
                      where + ": animation " + player_->asset().name + " has no parameter '" + std::string(name) + "'");
    return std::nullopt;
  }
  if (player_->asset().parameters[*p].type != type) {
    log().warningOnce("anim-param-type:" + where + ":" + std::string(name),
                      where + ": parameter '" + std::string(name) + "' is not " + typeText(type));
    return std::nullopt;
  }
  return p;
}

void Animator::setTrigger(std::string_view name) {
  if (!loaded()) return;
  // The player holds values as floats: a set trigger or a true bool is 1, a cleared or false one
  // 0.
  if (auto p = parameter(name, ParameterType::Trigger)) player_->setValue(*p, 1);
}

void Animator::resetTrigger(std::string_view name) {
  if (!loaded()) return;
  if (auto p = parameter(name, ParameterType::Trigger)) player_->setValue(*p, 0);
}

bool Animator::getTrigger(std::string_view name) const {
  if (!player_) return false;
  auto p = player_->asset().findParameter(name);
  return p && player_->asset().parameters[*p].type == ParameterType::Trigger && player_->value(*p) != 0;
}

void Animator::setFloat(std::string_view name, float value) {
  if (!loaded()) return;
  if (auto p = parameter(name, ParameterType::Float)) player_->setValue(*p, value);
}

float Animator::getFloat(std::string_view name) const {
  if (!player_) return 0;
  auto p = player_->asset().findParameter(name);
  return p && player_->asset().parameters[*p].type == ParameterType::Float ? player_->value(*p) : 0;
}

void Animator::setBool(std::string_view name, bool value) {
  if (!loaded()) return;
  if (auto p = parameter(name, ParameterType::Bool)) player_->setValue(*p, value ? 1 : 0);
}

bool Animator::getBool(std::string_view name) const {
  if (!player_) return false;
  auto p = player_->asset().findParameter(name);
  return p && player_->asset().parameters[*p].type == ParameterType::Bool && player_->value(*p) != 0;
}

// An unknown state is logged and leaves the present playback as it is.
void Animator::CrossFade(const std::string& state, float duration) {
  if (!loaded()) return;
  auto s = player_->asset().findState(state);
  if (!s) {
    log().warningOnce("anim-state:" + node()->path() + ":" + state,
                      "Animator on '" + node()->path() + "': no state '" + state + "'");
    return;
  }
  // The cross-fade reports to this listener, perhaps before the first update, and callHooks can
  // only reach behaviours that are bound.
  if (!partsBound_) bindParts();
  played_ = true;
  player_->crossFade(*s, duration, this);
}

std::string Animator::currentStateName() const {
  if (!player_) return {};
  return player_->asset().states[player_->currentState()].name;
}

void Animator::dumpState(nlohmann::json& out) const {
  if (!player_) return;
  out["animatorState"] = currentStateName();
  out["animatorTime"] = player_->normalizedTime();
  out["animatorInTransition"] = player_->inTransition();
}

}  // namespace fp
