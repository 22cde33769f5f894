// ObjectHistory: the object manager's undo stack of the learner's own edits of placed
// objects: a move or turn, a colour change, a spawn, a delete. It keeps the last ten;
// older ones fall off. A deleted object is kept as its save record, and undoing the
// delete brings back a copy that the earlier entries then name instead. Entries whose
// object is gone by other means (a slot loaded, a lesson scene) are skipped. Plain
// value owned by the object manager; main thread only.
#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "objects/save_records.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Node;

class ObjectHistory {
 public:
  static constexpr size_t kSteps = 10;

  enum class Kind { Pose, Color, Spawn, Delete };
  // One object as the history knows it; shared by every entry that names it, so a copy
  // brought back by undoing its delete takes its place in all of them.
  struct Subject {
    Ref<Node> node;
  };
  struct Entry {
    Kind kind = Kind::Pose;
    std::shared_ptr<Subject> subject;
    Vec3 position{0, 0, 0};  // Pose: before the change
    Quat rotation{1, 0, 0, 0};
    Color color{1, 1, 1, 1};  // Color: before the change
    SceneObject record;       // Delete: the object as it was
  };

  void recordPose(Node& n, const Vec3& position, const Quat& rotation);
  void recordColor(Node& n, const Color& before);
  void recordSpawn(Node& n);
  void recordDelete(Node& n, SceneObject record);
  // The newest entry, removed; nullopt when empty.
  std::optional<Entry> pop();
  // The object brought back for a subject.
  void rebind(Entry& e, Node& n);
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  const std::deque<Entry>& entries() const { return entries_; }

 private:
  std::shared_ptr<Subject> subjectOf(Node& n);
  void push(Entry e);

  std::deque<Entry> entries_;
};

}  // namespace fp
