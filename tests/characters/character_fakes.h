// Stand-ins for what the characters drive: a navigation agent that walks its node in a
// straight line and is told what the mesh allows, a state machine that records what it
// was asked, and a sound source that remembers its clips.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_parameters.h"
#include "platform/audio/one_shot_audio.h"
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/nav/navigation_agent.h"

namespace fp::test {

// Walks straight to its destination at `speed` per second. `reachable` false refuses
// every destination; `nearest` (when set) is where an off-mesh target lands. On arrival
// the remaining distance reads the stopping distance plus `arrivalNoise`, as a real
// agent's float sums do.
class ScriptedAgent : public Component, public NavigationAgent {
 public:
  bool onMesh = true;
  bool reachable = true;
  bool hasNearest = false;
  Vec3 nearest{0, 0, 0};
  float speed_ = 2;
  float angular = 90;
  float stopping = 0;
  float arrivalNoise = 0;
  int destinationsSet = 0;

  bool isOnNavMesh() const override { return onMesh; }
  bool setDestination(const Vec3& target) override {
    ++destinationsSet;
    if (!reachable) return false;
    dest_ = hasNearest ? nearest : target;
    walking_ = true;
    return true;
  }
  Vec3 destination() const override { return dest_; }
  bool pathPending() const override { return false; }
  PathStatus pathStatus() const override { return PathStatus::Complete; }
  float remainingDistance() const override {
    if (!walking_) return 0;
    const float d = glm::distance(node()->position(), dest_);
    return d <= stopping + 1e-6f ? stopping + arrivalNoise : d;
  }
  float stoppingDistance() const override { return stopping; }
  Vec3 velocity() const override { return velocity_; }
  float speed() const override { return speed_; }
  void setSpeed(float s) override { speed_ = s; }
  float angularSpeed() const override { return angular; }
  void resetPath() override { walking_ = false; }

 protected:
  void update(float dt) override {
    velocity_ = Vec3(0);
    if (!walking_ || speed_ <= 0) return;
    const Vec3 to = dest_ - node()->position();
    const float d = glm::length(to), step = speed_ * dt;
    if (d <= stopping) return;
    const Vec3 move = d - stopping <= step ? to / d * (d - stopping) : to / d * step;
    node()->setPosition(node()->position() + move);
    velocity_ = dt > 0 ? move / dt : Vec3(0);
  }

 private:
  Vec3 dest_{0, 0, 0};
  Vec3 velocity_{0, 0, 0};
  bool walking_ = false;
};

class RecordingAnimator : public Component, public AnimationParameters {
 public:
  std::vector<std::string> triggers;
  std::map<std::string, float, std::less<>> floats;
  void setTrigger(std::string_view name) override { triggers.emplace_back(name); }
  void resetTrigger(std::string_view) override {}
  void setFloat(std::string_view name, float v) override { floats[std::string(name)] = v; }
  float getFloat(std::string_view name) const override {
    auto it = floats.find(name);
    return it == floats.end() ? 0 : it->second;
  }
  void setBool(std::string_view, bool) override {}
  bool getBool(std::string_view) const override { return false; }
  size_t count(std::string_view t) const {
    size_t n = 0;
    for (auto& s : triggers) n += s == t;
    return n;
  }
};

class RecordingAudio : public Component, public OneShotAudio {
 public:
  std::vector<std::string> played;
  void PlayOneShot(const AssetRef& clip) override { played.push_back(clip.name); }
};

inline void registerCharacterFakes(Registry& r) {
  r.add<ScriptedAgent>("ScriptedAgent")
      .setting("speed", &ScriptedAgent::speed_)
      .setting("angularSpeed", &ScriptedAgent::angular)
      .setting("stoppingDistance", &ScriptedAgent::stopping)
      .setting("arrivalNoise", &ScriptedAgent::arrivalNoise);
  r.add<RecordingAnimator>("RecordingAnimator");
  r.add<RecordingAudio>("RecordingAudio");
}

}  // namespace fp::test
