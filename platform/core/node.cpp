/*
 * Implements a tree of nodes in which parents own their children and world poses are derived from
 * local ones on demand. The local pose setters and addChildRaw call invalidateWorld, which marks
 * the cached matrices of the subtree stale, raises their versions and tells watching components;
 * worldMatrix rebuilds a matrix when it is next read. setActive and setParent compare the
 * effective activity before and after, and tell the World only when it flips.
 */
#include "platform/core/node.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace fp {

Node::Node(std::string name) : name_(std::move(name)) {}
Node::~Node() = default;

void Node::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    if (world_) world_->log().warning("Node '" + name_ + "': layer " + std::to_string(layer) + " is not 0..31");
    layer = std::clamp(layer, 0, 31);
  }
  // Compared after clamping: asking for 40 on a node already on layer 31 warns but tells no
  // watcher.
  if (layer_ == layer) return;
  layer_ = layer;
  if (watchers_) tellWatchers([](Component& c) { c.onLayerChanged(); });
}

// The size is read again on each pass, so a component added by a callback is reached too if its
// watchesNode_ is set.
template <class F>
void Node::tellWatchers(F&& call) const {
  // By index: a watcher may add components while it is told.
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i]->watchesNode_) call(*components_[i]);
}

bool Node::activeInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->activeSelf_) return false;
  return true;
}

void Node::setActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent both answers are false, so only the flag changes and the world is not
  // told.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  const bool now = activeInHierarchy();
  if (world_ && was != now) world_->nodeActiveChanged(*this, now);
}

bool Node::isAncestorOf(const Node* other) const {
  for (const Node* n = other ? other->parent_ : nullptr; n; n = n->parent_)
    if (n == this) return true;
  return false;
}

bool Node::setParent(Node* newParent, bool keepWorld) {
  if (newParent == parent_) return true;
  // isAncestorOf starts at its argument's parent, so the node itself needs a separate test. Either
  // case would close the parent chain into a loop that the upward walks never leave.
  if (newParent == this || (newParent && isAncestorOf(newParent))) return false;
  if (newParent && newParent->world_ != world_ && world_ && newParent->world_) return false;

  // Read before detaching, because world pose and activity depend on the old parent chain.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  const bool wasActive = activeInHierarchy();

  // Keeps the node alive while it changes owner, since the old owner's list may hold the last
  // shared pointer.
  std::shared_ptr<Node> self;
  if (parent_) {
    self = parent_->detachChild(this);
  } else if (scene_) {
    self = scene_->removeRoot(this);
  }
  if (!self) self = shared_from_this();

  if (newParent) {
    newParent->addChildRaw(self);
    if (newParent->scene_ != scene_ || newParent->world_ != world_) attachWorld(newParent->world_, newParent->scene_);
  } else {
    Scene* target = scene_ ? scene_ : (world_ ? world_->activeScene() : nullptr);
    parent_ = nullptr;
    if (target) target->addRoot(self);
  }

  if (keepWorld) {
    const Quat pr = parent_ ? parent_->rotation() : Quat(1, 0, 0, 0);
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    localRotation_ = glm::normalize(glm::inverse(pr) * wr);
    // Divides per axis: world scale 6 under parent scale 2 gives local 3. Where the parent scale
    // is 0 the world value is kept, avoiding a division by zero.
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(wp, 1)) : wp;
  }
  invalidateWorld();

  const bool nowActive = activeInHierarchy();
  if (world_ && wasActive != nowActive) world_->nodeActiveChanged(*this, nowActive);
  return true;
}

int Node::siblingIndex() const {
  if (!parent_) return 0;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return 0;
}

Node* Node::find(std::string_view path) const {
  const Node* cur = this;
  // Each pass consumes one name: "Arm/Hand" finds child Arm, then Hand below it. A missing name
  // makes cur null and ends the walk; an empty path leaves cur at this node, which is returned as
  // null.
  while (!path.empty() && cur) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Node*>(cur == this ? nullptr : cur);
}

Node* Node::findInSubtree(std::string_view name) {
  if (name_ == name) return this;
  for (auto& c : children_)
    if (Node* f = c->findInSubtree(name)) return f;
  return nullptr;
}

std::string Node::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

// Walks the subtree even if it is already dirty, because versions must grow and watchers must hear
// of each change, not only the first one since the last read.
void Node::invalidateWorld() const {
  worldDirty_ = true;
  ++version_;
  if (watchers_) tellWatchers([](Component& c) { c.onTransformChanged(); });
  for (auto& c : children_) c->invalidateWorld();
}

void Node::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  invalidateWorld();
}
void Node::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  invalidateWorld();
}
void Node::setLocalScale(const Vec3& s) {
  localScale_ = s;
  invalidateWorld();
}

const Mat4& Node::worldMatrix() const {
  if (worldDirty_) {
    // Scale acts first, then rotation, then translation: with scale 2, no rotation and position 5,
    // local x = 1 lands at 7.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    world_matrix_ = parent_ ? parent_->worldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_matrix_;
}

uint64_t Node::transformVersion() const { return version_; }

Vec3 Node::position() const { return Vec3(worldMatrix()[3]); }

Quat Node::rotation() const {
  Quat r = localRotation_;
  // Composed from local rotations instead of extracted from the matrix, which non-uniform scale
  // combined with rotation can shear.
  for (const Node* n = parent_; n; n = n->parent_) r = n->localRotation_ * r;
  return glm::normalize(r);
}

Vec3 Node::lossyScale() const {
  Vec3 s = localScale_;
  // Ignores rotations in between: below a parent scaled (2, 1, 1), a child turned 90 degrees about
  // z reports (2, 1, 1), though its y axis is the stretched one.
  for (const Node* n = parent_; n; n = n->parent_) s *= n->localScale_;
  return s;
}

void Node::setPosition(const Vec3& p) {
  // Undoes the parent's matrix: with the parent at x = 10 and scale 2, world x = 14 becomes local
  // x = 2.
  localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1)) : p;
  invalidateWorld();
}

void Node::setRotation(const Quat& q) {
  const Quat pr = parent_ ? parent_->rotation() : Quat(1, 0, 0, 0);
  localRotation_ = glm::normalize(glm::inverse(pr) * q);
  invalidateWorld();
}

Vec3 Node::transformPoint(const Vec3& local) const { return Vec3(worldMatrix() * Vec4(local, 1)); }
Vec3 Node::inverseTransformPoint(const Vec3& w) const { return Vec3(worldToLocalMatrix() * Vec4(w, 1)); }

void Node::lookAt(const Vec3& target, const Vec3& up) {
  const Vec3 d = target - position();
  // Without a usable direction the rotation stays; lookRotation would answer identity for a zero
  // vector and reset it.
  if (glm::length(d) < 1e-9f) return;
  setRotation(lookRotation(d, up));
}

Component* Node::addComponent(std::shared_ptr<Component> c) {
  Component* raw = c.get();
  raw->node_ = this;
  components_.push_back(std::move(c));
  if (world_) world_->componentAdded(*raw);
  return raw;
}

void Node::attachWorld(World* w, Scene* s) {
  world_ = w;
  scene_ = s;
  for (auto& c : children_) c->attachWorld(w, s);
}

void Node::addChildRaw(std::shared_ptr<Node> child) {
  // Set before invalidateWorld, so a watcher that reads the world matrix in its callback gets it
  // relative to the new parent.
  child->parent_ = this;
  child->invalidateWorld();
  children_.push_back(std::move(child));
}

void Node::setAsLastSibling() {
  if (!parent_) return;
  auto& list = parent_->children_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == this) {
      // Shifts the later siblings forward and keeps their order: moving A in [A, B, C] gives [B,
      // C, A].
      std::rotate(it, it + 1, list.end());
      return;
    }
}

std::shared_ptr<Node> Node::detachChild(Node* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it)
    if (it->get() == child) {
      // Moved out before the erase, so the child survives losing its slot; the caller must keep
      // the returned pointer.
      auto keep = std::move(*it);
      children_.erase(it);
      keep->parent_ = nullptr;
      return keep;
    }
  return nullptr;
}

}  // namespace fp
