// Node: one scene node with its transform, tag, layer, active flag, ordered children
// and components.
//
// Ownership: a parent owns its children and its components (shared_ptr); a scene owns
// its top nodes. Everyone else holds Ref<Node>. Destroying is deferred to the end of the
// frame (World::destroy); until then the node and its components stay valid.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Component;
class World;
class Scene;

// The engine's own tags.
namespace tags {
inline constexpr std::string_view Untagged = "Untagged";
inline constexpr std::string_view MainCamera = "MainCamera";  // the camera events and pictures use
}  // namespace tags

class Node : public std::enable_shared_from_this<Node> {
 public:
  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // ---- identity
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer);  // 0..31; other values are clamped with a warning

  // ---- activity
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Shows or hides the node; components get their enable/disable calls.
  void setActive(bool active);

  // ---- hierarchy
  Node* parent() const { return parent_; }
  const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Re-parents this node (nullptr: to the top of its scene). With keepWorld the world pose
  // stays as it was; else the local pose stays. Refused (returns false) for a cycle.
  bool setParent(Node* newParent, bool keepWorld = true);
  int siblingIndex() const;
  // Moves this node behind its siblings (drawn last, so on top in the UI). Roots stay.
  void setAsLastSibling();
  // Direct child by name, or a path of names separated by '/'.
  Node* find(std::string_view path) const;
  // Depth-first search of the subtree (this node included) by name.
  Node* findInSubtree(std::string_view name);
  // "Parent/Child/Grandchild" from the scene's top.
  std::string path() const;
  bool isAncestorOf(const Node* other) const;

  World* world() const { return world_; }
  Scene* scene() const { return scene_; }
  Ref<Node> ref() { return Ref<Node>(shared_from_this()); }
  bool destroyPending() const { return destroyPending_; }

  // ---- transform (local)
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vec3& deg) { setLocalRotation(quatFromEuler(deg)); }

  // ---- transform (world)
  const Mat4& worldMatrix() const;
  Mat4 worldToLocalMatrix() const { return glm::inverse(worldMatrix()); }
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setEulerAngles(const Vec3& deg) { setRotation(quatFromEuler(deg)); }
  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
  void lookAt(const Vec3& target, const Vec3& up = kUp);
  void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
  // Increases on every change of this node's world matrix (own or a parent's).
  uint64_t transformVersion() const;

  // ---- components
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;
  // Adds a component; it gets its lifecycle calls as soon as the node is in a world.
  template <class T, class... A>
  T* addComponent(A&&... args);
  Component* addComponent(std::shared_ptr<Component> c);

  // ---- for the engine
  void attachWorld(World* w, Scene* s);  // sets world and scene on the whole subtree
  void addChildRaw(std::shared_ptr<Node> child);  // no lifecycle, no pose keeping
  std::shared_ptr<Node> detachChild(Node* child);
  void markDestroyPending() { destroyPending_ = true; }
  void setSceneRoot(Scene* s) { scene_ = s; }

 private:
  friend class World;
  friend class Component;
  void invalidateWorld() const;
  template <class F>
  void tellWatchers(F&& call) const;
  void visit(const auto& fn);
  void onHierarchyActiveChanged(bool nowActive);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  Node* parent_ = nullptr;
  World* world_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;
  std::vector<std::shared_ptr<Component>> components_;

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_matrix_{1.0f};
  mutable bool worldDirty_ = true;
  mutable uint64_t version_ = 1;
  uint32_t watchers_ = 0;  // components that watch this node (Component::watchNode)
};

}  // namespace fp

#include "platform/core/component.h"

namespace fp {

template <class T>
T* Node::getComponent() const {
  for (auto& c : components_) {
    // The exact type is the common case and far cheaper to check than a cast.
    if constexpr (std::is_base_of_v<Component, T>)
      if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Node::getComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* Node::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (auto& ch : children_)
    if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Node::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (auto* t : getComponents<T>()) out.push_back(t);
  for (auto& ch : children_)
    for (auto* t : ch->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* Node::getComponentInParent() const {
  for (const Node* n = this; n; n = n->parent_)
    if (auto* t = n->getComponent<T>()) return t;
  return nullptr;
}

template <class T, class... A>
T* Node::addComponent(A&&... args) {
  auto c = std::make_shared<T>(std::forward<A>(args)...);
  T* raw = c.get();
  addComponent(std::shared_ptr<Component>(std::move(c)));
  return raw;
}

}  // namespace fp
