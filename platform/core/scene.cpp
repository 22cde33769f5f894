/*
 * Keeps a scene's top nodes, tying each to the scene when it is added, and finds nodes by path.
 */
#include "platform/core/scene.h"

#include "platform/core/node.h"

namespace fp {

Node* Scene::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view top = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != top) continue;
    if (slash == std::string_view::npos) return r.get();
    // Top nodes may share a name, so a failed search goes on to the next one.
    if (Node* n = r->find(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

void Scene::addRoot(std::shared_ptr<Node> n) {
  n->setSceneRoot(this);
  roots_.push_back(std::move(n));
}

std::shared_ptr<Node> Scene::removeRoot(Node* n) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == n) {
      // Moved out first, so that erasing the slot does not release the node.
      auto keep = std::move(*it);
      roots_.erase(it);
      return keep;
    }
  return nullptr;
}

}  // namespace fp
