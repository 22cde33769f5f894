// Component: the base of every behaviour on a node.
//
// Lifecycle calls, as the engine makes them:
//   onCreate   once, when the component is in a world and its node is first active
//   onEnable   each time it becomes enabled and active in the hierarchy
//   onStart    once, before its first per-frame update
//   update, lateUpdate, fixedUpdate   each frame / after all updates / each physics step
//   onDisable  each time it stops being enabled and active
//   onDestroy  once, at the end of the frame in which it or its node was destroyed
// A component's timed tasks stop when it is destroyed or its node becomes inactive;
// its subscriptions (own(), listen()) end when it is destroyed.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/ref.h"
#include "platform/core/subscription.h"

namespace fp {

class Node;
class World;
class Log;
class Task;
struct TypeInfo;
template <class... A>
class Event;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Node* node() const { return node_; }
  World* world() const;
  Log& log() const;  // the world's log (a shared fallback log when not in a world)

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isActiveAndEnabled() const;
  // The same answer without walking up the hierarchy, for a component the world has
  // enabled: the world enables and disables it on every path that changes the answer.
  bool liveAndEnabled() const { return enableCalled_ && !destroyed_; }
  bool started() const { return started_; }
  bool destroyed() const { return destroyed_; }

  // The registered type, or nullptr for unregistered (test-only) types.
  const TypeInfo* typeInfo() const { return typeInfo_; }
  // Registered type name, or the C++ type name.
  std::string typeName() const;

  Ref<Component> ref() { return Ref<Component>(shared_from_this()); }
  template <class T>
  Ref<T> refAs() { return Ref<T>(std::dynamic_pointer_cast<T>(shared_from_this())); }

  // Starts a timed task owned by this component; it runs at once up to its first wait.
  // Returns an id for stopTask, or 0 when the component cannot run tasks now.
  uint64_t startTask(Task task);
  void stopTask(uint64_t id);
  void stopAllTasks();

  // Keeps a subscription until this component is destroyed.
  void own(Subscription s) { subscriptions_.push_back(std::move(s)); }
  template <class... A, class F>
  void listen(Event<A...>& ev, F&& fn);

  // Adds this component's own fields to the state dump of its node.
  virtual void dumpState(nlohmann::json& out) const;

 protected:
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  // A type that does not override one of these is dropped from that phase's walk the
  // first time the empty one runs, so idle components cost nothing per frame.
  virtual void update(float /*dt*/) { idlePhases_ |= kIdleUpdate; }
  virtual void lateUpdate(float /*dt*/) { idlePhases_ |= kIdleLateUpdate; }
  virtual void fixedUpdate(float /*dt*/) { idlePhases_ |= kIdleFixedUpdate; }
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // A Watched setting of this component was written (watched.h).
  virtual void onSettingChanged() {}
  // While the component watches its node (watchNode): the node's world transform changed,
  // by its own move or a parent's, or the node changed layer. Services that mirror nodes
  // use these to work on what changed instead of looking at every node each step.
  virtual void onTransformChanged() {}
  virtual void onLayerChanged() {}
  void watchNode(bool on);
  bool watchesNode() const { return watchesNode_; }
  // Takes the component out of the per-frame update walk for good: another component
  // calls its per-frame work (an owner driving many of them at once).
  void leaveUpdateWalk() { idlePhases_ |= kIdleUpdate; }

 private:
  friend class World;
  friend class Node;
  friend struct TypeInfo;
  template <class T>
  friend class Watched;
  Node* node_ = nullptr;
  const TypeInfo* typeInfo_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enableCalled_ = false;
  bool destroyed_ = false;
  bool startQueued_ = false;
  bool watchesNode_ = false;
  static constexpr uint8_t kIdleUpdate = 1, kIdleLateUpdate = 2, kIdleFixedUpdate = 4;
  uint8_t idlePhases_ = 0;
  std::vector<Subscription> subscriptions_;
};

}  // namespace fp

#include "platform/core/event.h"

namespace fp {
template <class... A, class F>
void Component::listen(Event<A...>& ev, F&& fn) {
  own(ev.subscribe(std::forward<F>(fn)));
}
}  // namespace fp
