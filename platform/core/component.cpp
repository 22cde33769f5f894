/*
 * Passes a component's requests on to the world its node is in: logging, enable changes and timed
 * tasks. Without a world, logging goes to a fallback, the enabled flag is just stored, and no task
 * starts.
 */
#include "platform/core/component.h"

#include <typeinfo>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

Component::Component() = default;
Component::~Component() = default;

World* Component::world() const { return node_ ? node_->world() : nullptr; }

Log& Component::log() const {
  if (World* w = world()) return w->log();
  // Components outside any world (a template being checked) still need somewhere to write.
  thread_local Log detached;
  return detached;
}

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // The flag is already written, so isActiveAndEnabled gives the new answer during this call.
  if (World* w = world()) w->componentEnabledChanged(*this);
}

void Component::watchNode(bool on) {
  // Ignoring a repeated request keeps watchers_ balanced: each component adds at most one to its
  // node's count.
  if (watchesNode_ == on || !node_) return;
  watchesNode_ = on;
  if (on) ++node_->watchers_;
  else --node_->watchers_;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && node_ && node_->activeInHierarchy();
}

std::string Component::typeName() const {
  if (typeInfo_) return typeInfo_->name;
  return typeid(*this).name();
}

uint64_t Component::startTask(Task task) {
  World* w = world();
  // Testing w first also covers node_, since a world is only found through a node.
  if (!w || destroyed_ || !node_->activeInHierarchy()) {
    log().warning("Task not started: " + typeName() + " on '" + (node_ ? node_->name() : std::string("?")) +
                  "' is inactive");
    return 0;
  }
  return w->scheduler().start(this, std::move(task));
}

void Component::stopTask(uint64_t id) {
  if (World* w = world()) w->scheduler().stop(id);
}

void Component::stopAllTasks() {
  if (World* w = world()) w->scheduler().stopAll(this);
}

void Component::dumpState(nlohmann::json&) const {}

}  // namespace fp
