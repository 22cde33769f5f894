// ObjectManager's lesson scenes: parking the learner's objects, adding a prepared lesson
// scene beside the running one, and bringing the learner's objects back or dropping them.
#include <cmath>

#include "course/tags.h"
#include "course/texture_refresh.h"
#include "objects/object_manager.h"
#include "objects/view_options.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace fp {

namespace {

// The turn about the vertical axis that `n` has (its heading), as a rotation.
Quat headingOf(const Node& n) {
  const Vec3 f = n.rotation() * kForward;
  if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return Quat{1, 0, 0, 0};
  return glm::angleAxis(std::atan2(f.x, f.z), kUp);
}

}  // namespace

void ObjectManager::dropObjects(std::vector<Ref<Node>>& list) {
  std::vector<Ref<Node>> going = std::move(list);
  list.clear();
  for (auto& r : going) {
    Node* n = r.get();
    if (!n) continue;
    forget(n);
    if (World* w = world()) w->destroy(n);
  }
}

void ObjectManager::LoadNewAssets(const std::string& sceneName) {
  if (sceneName == currentSceneName) return;
  World* w = world();
  if (!w) return;
  if (currentSceneName.empty()) {
    // The learner's own objects are parked, hidden, out of the list of placed objects.
    objectsInOldScene.clear();
    for (auto& r : objectsInScene)
      if (Node* n = r.get()) {
        objectsInOldScene.push_back(r);
        n->setActive(false);
        if (ViewOptions* vo = viewOf(n))
          if (auto m = vo->solidMaterial()) std::erase(depthMaterialsInScene, m);
      }
    objectsInScene.clear();
  }
  // The objects of a lesson scene shown before go, with their materials.
  dropObjects(objectsInScene);
  currentSceneName = sceneName;
  lessonSceneLoading_ = true;
  const uint64_t serial = ++lessonSceneSerial_;
  Ref<ObjectManager> self = refAs<ObjectManager>();
  w->addSceneAsync(sceneName, [self, serial](Scene* s) {
    if (ObjectManager* m = self.get()) m->OnSceneLoaded(s, serial);
  });
}

void ObjectManager::OnSceneLoaded(Scene* scene, uint64_t serial) {
  World* w = world();
  if (!w) return;
  if (serial != lessonSceneSerial_) {
    // A lesson scene asked for before the one now wanted: it is not taken.
    if (scene) {
      log().info("ObjectManager: lesson scene " + scene->name() + " arrived after another was asked for; dropped");
      w->unloadSceneLater(scene);
    }
    return;
  }
  lessonSceneLoading_ = false;
  if (!scene) {
    log().warning("ObjectManager: lesson scene " + currentSceneName + " could not be loaded; nothing is shown");
    return;
  }
  OnAdditiveSceneLoaded.invoke();
  log().info("SceneLoaded:" + scene->name());
  Vec3 pivot(0, 0, 0);
  Quat turn{1, 0, 0, 0};
  if (Node* t = NewSceneTransform.get()) {
    pivot = t->position();
    pivot.y = 0;
    turn = headingOf(*t);
  }
  const std::vector<std::shared_ptr<Node>> roots = scene->roots();
  for (const auto& root : roots) {
    Node* n = root.get();
    n->setPosition(pivot + turn * (n->position() - pivot));
    n->setRotation(turn * n->rotation());
    if (n->compareTag(tags::Interactables)) {
      // Into the running scene, so that dropping the lesson scene leaves them.
      w->moveToScene(n, nullptr);
      AddObjectFromScene(n);
    } else {
      log().info("FalschesObjektTag" + n->name());
      w->destroy(n);
    }
  }
  // Nothing of it is left; it goes rather than staying loaded empty.
  w->unloadSceneLater(scene);
  ParentAllObjects();
}

void ObjectManager::AddObjectFromScene(Node* n) {
  if (!n || isRegistered(n)) return;
  objectsInScene.push_back(n->ref());
  if (ViewOptions* vo = viewOf(n)) {
    if (!vo->objectManager) vo->objectManager = refAs<ObjectManager>();
    if (auto m = vo->solidMaterial()) depthMaterialsInScene.push_back(std::move(m));
  }
}

void ObjectManager::ParentAllObjects() {
  if (Node* parent = spawnedObjectsParent.get())
    for (auto& r : objectsInScene)
      if (Node* n = r.get()) n->setParent(parent, true);
  if (auto* refresh = dynamic_cast<TextureRefresh*>(colorPerspectiveManager.get())) refresh->UpdateTextures();
}

void ObjectManager::ReturnToOldScene() {
  dropObjects(objectsInScene);
  // The parked list is handed over whole: a later DeleteOldScene must not find the
  // learner's objects, now shown again, still listed as parked.
  std::vector<Ref<Node>> parked = std::move(objectsInOldScene);
  objectsInOldScene.clear();
  for (auto& r : parked)
    if (Node* n = r.get()) {
      n->setActive(true);
      objectsInScene.push_back(r);
      if (ViewOptions* vo = viewOf(n))
        if (auto m = vo->solidMaterial()) depthMaterialsInScene.push_back(std::move(m));
    }
  ++lessonSceneSerial_;  // a lesson scene still on its way is not taken any more
  lessonSceneLoading_ = false;
  OnAdditiveSceneUnLoaded.invoke();
  currentSceneName.clear();
}

void ObjectManager::DeleteOldScene() {
  dropObjects(objectsInOldScene);
  currentSceneName.clear();
}

}  // namespace fp
