// Animator: plays a figure's animation state machine on the parts below its node.
//
// The setting `controller` names the machine ("animation:FoxSpeaker" is
// content/animations/FoxSpeaker.json); it is read when the component is created. Parts are
// found by their paths below this node the first time the machine plays, and their pose
// then is their rest pose: clips move them by offsets from it. `startState` names the
// state to begin in instead of the machine's default. Each frame the machine
// advances and the parts get their pose; clip events call the operation of that name
// (one without arguments) on every component of this node that offers it, then fire
// OnAnimationEvent. A file that cannot be read or is wrong is logged with its path and the
// reason, and the animator then does nothing: the parts keep their rest pose.
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/anim/animation_parameters.h"
#include "platform/anim/state_behaviour.h"
#include "platform/anim/state_machine_player.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace fp {

class Animator : public Component, public AnimationParameters, private StateMachineListener {
 public:
  // ---- settings
  AssetRef controller;  // "animation:<name>"
  float speed = 1;      // playback multiplier
  std::string startState;  // empty: the machine's default state

  // Every clip event's operation name, after the node's components were called.
  Event<std::string> OnAnimationEvent;

  // ---- AnimationParameters
  void setTrigger(std::string_view name) override;
  void resetTrigger(std::string_view name) override;
  void setFloat(std::string_view name, float value) override;
  float getFloat(std::string_view name) const override;
  void setBool(std::string_view name, bool value) override;
  bool getBool(std::string_view name) const override;
  bool getTrigger(std::string_view name) const;

  // ---- bindable operations
  void SetTrigger(const std::string& name) { setTrigger(name); }
  void ResetTrigger(const std::string& name) { resetTrigger(name); }
  void Play(const std::string& state) { CrossFade(state, 0); }
  void CrossFade(const std::string& state, float duration);

  // ---- playback state
  // The machine is loaded (loads it now if it has not been tried yet).
  bool loaded();
  std::string currentStateName() const;
  bool inTransition() const { return player_ && player_->inTransition(); }
  float normalizedTime() const { return player_ ? player_->normalizedTime() : 0; }
  const StateMachinePlayer* player() const { return player_.get(); }
  // Uses a machine given as JSON instead of the setting (tests, generated figures);
  // false, with the reason logged, when it is refused (the old machine then stays).
  bool loadJson(const nlohmann::json& j, const std::string& name);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onCreate() override;
  void update(float dt) override;

 private:
  struct Part {
    Ref<Node> node;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
  };
  struct BoundBehaviour {
    size_t state;
    Ref<Component> component;
  };
  void load();
  void bindParts();
  // Index of a parameter of the given type; one warning per unknown or mistyped name.
  std::optional<size_t> parameter(std::string_view name, ParameterType type) const;
  void callHooks(size_t state, int which, float dt);
  void stateEntered(size_t state) override;
  void stateUpdated(size_t state, float dt) override;
  void stateExited(size_t state) override;
  void eventPassed(const ClipEvent& e) override;

  std::unique_ptr<StateMachinePlayer> player_;
  bool loadTried_ = false;
  bool played_ = false;
  bool partsBound_ = false;
  std::vector<Part> parts_;
  std::vector<BoundBehaviour> behaviours_;
  std::vector<PartOffset> pose_;
};

}  // namespace fp
