// World: the running program's engine state: the loaded scenes and their nodes, the
// frame loop, timed tasks, the component registry, assets, the log, the preference
// store and the engine services (input, physics, renderer, ...).
//
// Frame order (runFrame):
//   services' input phase → starts → per-frame updates → late updates → physics steps
//   (fixed 0.02 s) → timed tasks whose wait is over → services' render phase →
//   end-of-frame tasks → deferred destroys, scene replacement, async scene loads.
// The world owns everything in it; other holders keep Ref<>. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"

namespace fp {

class PreferenceStore;
class SceneBuilder;
class World;

// An engine service with hooks into the frame. Services are owned by the world and
// found by type (world.service<Physics>()).
class Service {
 public:
  virtual ~Service() = default;
  virtual void onInput(World&) {}                  // deliver input notifications
  virtual void onFixedStep(World&, float /*dt*/) {}  // after the components' fixedUpdate
  virtual void onRender(World&) {}
  virtual void onEndOfFrame(World&) {}
  virtual void onNodeDestroyed(Node&) {}            // before the node is freed
  virtual void dumpState(nlohmann::json& /*out*/) const {}  // top-level dump fields
};

// Why a scene file or template could not be loaded.
struct LoadError {
  std::string file;
  std::string pointer;  // JSON pointer into the file, "" for the whole file
  std::string reason;
  std::string message() const;
};

struct WorldOptions {
  std::filesystem::path contentRoot;  // default: the source tree's content/
  bool echoLog = true;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- services and stores
  Registry& registry() { return registry_; }
  const Registry& registry() const { return registry_; }
  Log& log() { return log_; }
  Assets& assets() { return assets_; }
  Scheduler& scheduler() { return scheduler_; }
  PreferenceStore* prefs() const { return prefs_.get(); }
  void setPrefs(std::unique_ptr<PreferenceStore> p);

  template <class S>
  S& addService(std::unique_ptr<S> s) {
    S& ref = *s;
    services_.emplace_back(std::type_index(typeid(S)), std::move(s));
    return ref;
  }
  template <class S>
  S* service() const {
    for (auto& [t, s] : services_)
      if (t == std::type_index(typeid(S))) return static_cast<S*>(s.get());
    for (auto& [t, s] : services_)
      if (auto* p = dynamic_cast<S*>(s.get())) return p;
    return nullptr;
  }

  // ---- scenes
  // Loads a scene file and replaces every loaded scene with it. On failure logs the
  // error and leaves the world as it was.
  std::optional<LoadError> loadScene(const std::filesystem::path& file);
  std::optional<LoadError> loadSceneJson(const nlohmann::json& j, const std::string& name,
                                         const std::filesystem::path& file = {});
  // Replaces the running scenes at the end of this frame. `name` is a scene in
  // content/scenes (without ".scene.json") or a path.
  void replaceSceneLater(std::string name);
  // Adds a scene beside the running ones: read and parsed on a worker, built on the main
  // thread in a later frame; `done` gets the scene (or nullptr on failure).
  void addSceneAsync(std::string name, std::function<void(Scene*)> done = {});
  bool asyncLoadPending() const { return !pendingLoads_.empty(); }
  // Removes one scene with all its nodes at the end of this frame.
  void unloadSceneLater(Scene* s);
  std::filesystem::path scenePath(const std::string& name) const;
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  Scene* activeScene() const { return scenes_.empty() ? nullptr : scenes_.front().get(); }
  // The active scene, made empty ("Untitled") when none is loaded.
  Scene& ensureScene();
  // Builds nodes from a JSON node list without adding them to any scene (tests, tools).
  std::optional<LoadError> buildNodes(const nlohmann::json& nodes, const std::string& file,
                                      std::vector<std::shared_ptr<Node>>& out);

  // ---- nodes
  Node* createNode(std::string name, Node* parent = nullptr);
  // A copy of a template as a child of `parent` (or a top node of the active scene).
  Node* instantiate(const NodeTemplate& t, Node* parent = nullptr);
  Node* instantiate(const NodeTemplate& t, const Vec3& position, const Quat& rotation, Node* parent = nullptr);
  // A deep copy of a live node; references inside the copy point into the copy.
  Node* instantiate(const Node& original, Node* parent = nullptr);
  // Destroys at the end of the frame (after onDisable/onDestroy).
  void destroy(Node* n);
  void destroy(Component* c);
  // Moves a top node into another scene (nullptr: the active one).
  void moveToScene(Node* n, Scene* s);

  Node* findWithTag(std::string_view tag, bool includeInactive = false) const;
  std::vector<Node*> findAllWithTag(std::string_view tag, bool includeInactive = false) const;
  // "Top/Child" in any scene, or a name searched depth-first.
  Node* find(std::string_view pathOrName, bool includeInactive = true) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
  void forEachNode(const std::function<void(Node&)>& fn, bool includeInactive = true) const;

  // ---- frame
  void runFrame(double dt);
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float deltaTime() const { return deltaTime_; }
  uint64_t frameCount() const { return frame_; }
  static constexpr float kFixedDelta = 0.02f;
  float fixedDeltaTime() const { return kFixedDelta; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  bool quitRequested() const { return quit_; }
  void requestQuit() { quit_ = true; }
  size_t liveComponentCount() const { return live_.size(); }
  // Components each per-frame walk still calls (those with an empty call leave it).
  size_t updateWalkSize() const { return updaters_.size(); }
  size_t lateUpdateWalkSize() const { return lateUpdaters_.size(); }
  size_t fixedUpdateWalkSize() const { return fixedUpdaters_.size(); }

  // ---- state dump
  nlohmann::json dumpState() const;
  // Adds a top-level field computed at dump time (lesson, selection, device mode, ...).
  void addDumpSection(std::string key, std::function<nlohmann::json()> fn);
  void removeDumpSection(const std::string& key);

  // ---- for nodes and components
  void nodeActiveChanged(Node& n, bool nowActive);
  void componentAdded(Component& c);
  void componentEnabledChanged(Component& c);
  void attachSubtree(Node& n);  // lifecycle for a subtree newly in this world

 private:
  void stampType(Component& c) const;
  void createComponent(Component& c);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void teardownNode(Node& n);
  void teardownComponent(Component& c);
  void processDestroyQueue();
  void processSceneChanges();
  void pollAsyncLoads();
  void clearScenes();
  std::optional<LoadError> buildScene(const nlohmann::json& j, const std::string& name,
                                      const std::filesystem::path& file, std::unique_ptr<Scene>& out);
  void addSceneNow(std::unique_ptr<Scene> s);
  Node* placeNew(const std::function<std::shared_ptr<Node>(SceneBuilder&)>& build, Node* parent,
                 const std::function<void(Node&)>& pose, const char* what);

  WorldOptions options_;
  Log log_;
  Registry registry_;
  Assets assets_;
  Scheduler scheduler_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
  std::vector<std::unique_ptr<Scene>> scenes_;

  template <class Call>
  void runPhase(std::vector<Component*>& list, uint8_t idleBit, Call&& call);

  std::vector<Component*> live_;  // created, not yet destroyed; in creation order
  bool liveDirty_ = false;
  // The same components, each phase's list without those whose phase call is empty.
  std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Node>> destroyNodes_;
  std::vector<Ref<Component>> destroyComponents_;
  std::optional<std::string> pendingReplace_;
  std::vector<Scene*> pendingUnload_;
  struct PendingLoad {
    std::string name;
    std::filesystem::path file;
    std::future<std::pair<std::optional<nlohmann::json>, std::string>> parsed;
    std::function<void(Scene*)> done;
  };
  std::vector<PendingLoad> pendingLoads_;
  std::vector<std::pair<std::string, std::function<nlohmann::json()>>> dumpSections_;

  double time_ = 0;
  double unscaledTime_ = 0;
  float deltaTime_ = 0;
  float timeScale_ = 1;
  double fixedAccumulator_ = 0;
  uint64_t frame_ = 0;
  bool quit_ = false;
  int phase_ = 0;  // nonzero while the update loops walk live_
};

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  forEachNode(
      [&](Node& n) {
        if (found) return;
        if (!includeInactive && !n.activeInHierarchy()) return;
        found = n.getComponent<T>();
      },
      includeInactive);
  return found;
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  forEachNode(
      [&](Node& n) {
        if (!includeInactive && !n.activeInHierarchy()) return;
        for (auto* c : n.getComponents<T>()) out.push_back(c);
      },
      includeInactive);
  return out;
}

}  // namespace fp
