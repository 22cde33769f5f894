/*
 * Stacks edits as entries that share one Subject per object, so that changing the subject's node
 * redirects them all at once.
 */
#include "objects/object_history.h"

#include "platform/core/node.h"

namespace fp {

std::shared_ptr<ObjectHistory::Subject> ObjectHistory::subjectOf(Node& n) {
  // A node already named in the stack gets its existing subject; a reference whose node is gone
  // does not match, as n is alive.
  for (auto& e : entries_)
    if (e.subject && e.subject->node.get() == &n) return e.subject;
  auto s = std::make_shared<Subject>();
  s->node = n.ref();
  return s;
}

void ObjectHistory::push(Entry e) {
  entries_.push_back(std::move(e));
  while (entries_.size() > kSteps) entries_.pop_front();
}

void ObjectHistory::recordPose(Node& n, const Vec3& position, const Quat& rotation) {
  Entry e;
  e.kind = Kind::Pose;
  e.subject = subjectOf(n);
  e.position = position;
  e.rotation = rotation;
  push(std::move(e));
}

void ObjectHistory::recordColor(Node& n, const Color& before) {
  Entry e;
  e.kind = Kind::Color;
  e.subject = subjectOf(n);
  e.color = before;
  push(std::move(e));
}

void ObjectHistory::recordSpawn(Node& n) {
  Entry e;
  e.kind = Kind::Spawn;
  e.subject = subjectOf(n);
  push(std::move(e));
}

void ObjectHistory::recordDelete(Node& n, SceneObject record) {
  Entry e;
  e.kind = Kind::Delete;
  e.subject = subjectOf(n);
  e.record = std::move(record);
  push(std::move(e));
}

// Works through a popped entry: it still holds the subject that older entries share, so they
// follow to the new node.
void ObjectHistory::rebind(Entry& e, Node& n) {
  if (e.subject) e.subject->node = n.ref();
}

std::optional<ObjectHistory::Entry> ObjectHistory::pop() {
  if (entries_.empty()) return std::nullopt;
  Entry e = std::move(entries_.back());
  entries_.pop_back();
  return e;
}

}  // namespace fp
