// StateMachineAsset: a figure's animation state machine as read from its file under
// content/animations/: parameters, clips, states and transitions.
//
//   {
//     "parameters": [{"name": "Move", "type": "trigger"},
//                    {"name": "speed", "type": "float", "default": 1}],
//     "clips": {"walk": {"length": 1, "loop": true, "interpolation": "smooth",
//                        "tracks": {"Body/LegLeft": {"rotation": [[0, 30, 0, 0], [0.5, -30, 0, 0]]}},
//                        "events": [{"time": 0.5, "op": "Step"}]}},
//     "states": [{"name": "Idle", "clip": "idle", "behaviours": ["SomeBehaviour"]},
//                {"name": "Walk", "clip": "walk", "speedParameter": "speed"},
//                {"name": "Mix", "blend": {"parameter": "speed", "clips": [["idle", 0], ["walk", 1]]}}],
//     "defaultState": "Idle",
//     "transitions": [{"from": "Idle", "to": "Walk", "when": [{"parameter": "Move"}], "duration": 0.2},
//                     {"from": "*", "to": "Idle", "when": [{"parameter": "speed", "less": 0.1}]},
//                     {"from": "Walk", "to": "Idle", "exitTime": 2}]
//   }
//
// Keys are [time, x, y, z]; position keys are offsets from the part's rest position,
// rotation keys Euler degrees after its rest rotation, scale keys factors on its rest scale.
// Conditions: {"parameter": trigger}, {"parameter": float, "greater"|"less": v},
// {"parameter": bool, "equals": b}. "from": "*" is any state. A state's "consumes" lists
// triggers it drops while it plays (a "walk" while walking), so they cannot wait and fire
// later. Plain values, immutable once
// parsed; shared by every animator that plays it.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/anim/animation_clip.h"

namespace fp {

enum class ParameterType { Trigger, Float, Bool };

struct ParameterDef {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultValue = 0;
};

struct BlendPoint {
  float threshold = 0;
  size_t clip = 0;
};

struct StateDef {
  std::string name;
  std::optional<size_t> clip;             // plays one clip, or
  std::optional<size_t> blendParameter;   // blends `blend` by this float parameter
  std::vector<BlendPoint> blend;          // sorted by threshold
  float speed = 1;
  std::optional<size_t> speedParameter;   // float parameter multiplying the speed
  std::vector<std::string> behaviours;    // component type names attached to the state
  std::vector<size_t> consumes;           // triggers dropped while the state plays
};

struct Condition {
  enum class Kind { Trigger, Greater, Less, Equals };
  size_t parameter = 0;
  Kind kind = Kind::Trigger;
  float threshold = 0;
  bool value = true;
};

struct TransitionDef {
  std::optional<size_t> from;  // none: any state
  size_t to = 0;
  std::vector<Condition> conditions;
  std::optional<float> exitTime;  // normalised time of the source state (1 = one pass)
  float duration = 0.25f;         // blend seconds
  bool canTransitionToSelf = false;  // for "from": "*"
};

struct StateMachineAsset {
  std::string name;
  std::vector<ParameterDef> parameters;
  std::vector<AnimationClip> clips;
  std::vector<StateDef> states;
  std::vector<TransitionDef> transitions;
  size_t defaultState = 0;
  // Every part some clip moves, and per clip per track the index into `parts`.
  std::vector<std::string> parts;
  std::vector<std::vector<size_t>> trackParts;

  std::optional<size_t> findParameter(std::string_view n) const;
  std::optional<size_t> findState(std::string_view n) const;
};

// Why a state machine file was refused: where (a JSON pointer) and why.
struct AnimationAssetError : std::runtime_error {
  std::string pointer;
  AnimationAssetError(const std::string& reason, std::string at) : std::runtime_error(reason), pointer(std::move(at)) {}
};

// Builds the asset from its JSON; throws AnimationAssetError. Nothing is kept on failure.
std::shared_ptr<const StateMachineAsset> parseStateMachine(const nlohmann::json& j, std::string name);

}  // namespace fp
