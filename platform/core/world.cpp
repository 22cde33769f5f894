/*
 * Drives nodes and components from JSON or code through creation, enabling, start, per-frame calls
 * and destruction. Scenes and copies are built detached by SceneBuilder, linked into a scene, and
 * only then walked by attachSubtree, which makes the lifecycle calls. Destruction goes the other
 * way: destroy marks and queues, and processDestroyQueue later makes the closing calls, purges the
 * raw pointer lists and unlinks. runFrame ties this together in a fixed order and leaves
 * structural changes for its end, when no component list is being walked.
 */
#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/json_types.h"
#include "platform/core/prefs.h"
#include "platform/core/scene_builder.h"
#include "platform/core/scene_file_read.h"
#include "platform/core/source_dir.h"

namespace fp {

namespace {
std::filesystem::path defaultContentRoot() { return sourceDir() / "content"; }
}  // namespace

// Joins the parts with colons: file "a.json", pointer "/nodes" and reason "bad" give "a.json:
// /nodes: bad". With an empty pointer the middle part drops out.
std::string LoadError::message() const {
  std::string m = file;
  if (!pointer.empty()) m += ": " + pointer;
  return m + ": " + reason;
}

// Initialisation follows the declaration order in the class: assets_ reads options_ and scheduler_
// takes log_, so both must stay declared earlier. The log receives the address of time_, not its
// value, so it can follow the clock as runFrame advances it.
World::World(WorldOptions options)
    : options_(std::move(options)),
      assets_(options_.contentRoot.empty() ? defaultContentRoot() : options_.contentRoot),
      scheduler_(log_) {
  log_.setEcho(options_.echoLog);
  log_.setTimeSource(&time_);
}

World::~World() {
  // Tear everything down with its lifecycle calls while services still exist.
  clearScenes();
  // clearScenes only queues the nodes; this call makes the onDisable and onDestroy calls. It must
  // come before services_.clear(), because teardownNode reports each node to the services.
  processDestroyQueue();
  scheduler_.clear();
  scenes_.clear();
  services_.clear();
}

// Takes ownership and frees the previous store, so pointers obtained earlier from prefs() end
// here. Null is accepted; dumpState then leaves out "preferences".
void World::setPrefs(std::unique_ptr<PreferenceStore> p) { prefs_ = std::move(p); }

// ---------------------------------------------------------------- scenes

std::filesystem::path World::scenePath(const std::string& name) const {
  // "intro" becomes <content root>/scenes/intro.scene.json, while "sub/intro" and "intro.json"
  // count as paths and come back unchanged.
  std::filesystem::path p(name);
  if (p.has_parent_path() || p.extension() == ".json") return p;
  return assets_.contentRoot() / "scenes" / (name + ".scene.json");
}

// Checks the top-level keys and builds the nodes without attaching them to the world, so no
// lifecycle call runs here. `out` is written only on success. Unknown keys are errors, so a
// misspelt "nodez" is reported at "/nodez" instead of being ignored; "comment" is accepted and
// unused.
std::optional<LoadError> World::buildScene(const nlohmann::json& j, const std::string& name,
                                           const std::filesystem::path& file, std::unique_ptr<Scene>& out) {
  const std::string fileText = file.empty() ? name : file.string();
  if (!j.is_object()) return LoadError{fileText, "", "expected a scene object with \"nodes\""};
  for (auto& [k, _] : j.items())
    if (k != "name" && k != "nodes" && k != "comment") return LoadError{fileText, "/" + k, "unknown scene key '" + k + "'"};
  if (!j.contains("nodes")) return LoadError{fileText, "", "a scene needs \"nodes\""};
  std::string sceneName = name;
  if (j.contains("name")) {
    if (!j["name"].is_string()) return LoadError{fileText, "/name", "expected a string"};
    sceneName = j["name"].get<std::string>();
  }
  try {
    SceneBuilder b(*this);
    auto roots = b.buildNodes(j["nodes"], fileText, "/nodes");
    auto scene = std::make_unique<Scene>(sceneName, file);
    for (auto& r : roots) scene->addRoot(std::move(r));
    out = std::move(scene);
    return std::nullopt;
  } catch (const BuildError& e) {
    // BuildError stops at this boundary: callers get a LoadError value, and the partly built nodes
    // are released as the stack unwinds.
    return LoadError{e.file, e.pointer, e.reason};
  }
}

std::optional<LoadError> World::loadScene(const std::filesystem::path& file) {
  std::string perr;
  auto j = readSceneFile(file, assets_.contentRoot() / "scenes", &perr);
  if (!j) {
    LoadError e{file.string(), "", perr};
    log_.warning("Scene not loaded: " + e.message());
    return e;
  }
  // The file name supplies the fallback scene name: "intro.scene.json" gives "intro", while
  // "intro.json" stays whole. A "name" key in the JSON takes precedence in buildScene.
  std::string name = file.filename().string();
  if (auto pos = name.find(".scene.json"); pos != std::string::npos) name = name.substr(0, pos);
  return loadSceneJson(*j, name, file);
}

// Builds the new scene completely before touching the old ones, which is what keeps the world
// unchanged on an error. On success the teardown happens at once and erases from the component
// lists, so code running inside runPhase needs replaceSceneLater instead.
std::optional<LoadError> World::loadSceneJson(const nlohmann::json& j, const std::string& name,
                                              const std::filesystem::path& file) {
  std::unique_ptr<Scene> scene;
  if (auto err = buildScene(j, name, file, scene)) {
    log_.warning("Scene not loaded: " + err->message());
    return err;
  }
  clearScenes();
  processDestroyQueue();
  addSceneNow(std::move(scene));
  return std::nullopt;
}

// The scene joins scenes_ before any lifecycle call, so searches made from onCreate can find its
// nodes. Top nodes are attached one after another: while the first one's components are created,
// those of the later ones have had no calls yet.
void World::addSceneNow(std::unique_ptr<Scene> s) {
  Scene* raw = s.get();
  scenes_.push_back(std::move(s));
  const auto roots = raw->roots();  // a copy: lifecycle calls may add top nodes
  for (auto& r : roots) {
    r->attachWorld(this, raw);
    attachSubtree(*r);
  }
}

// Holds a single name, so the last request made before processSceneChanges wins.
void World::replaceSceneLater(std::string name) { pendingReplace_ = std::move(name); }

// The raw pointer stays usable because processDestroyQueue keeps a scene listed here even when it
// has become empty.
void World::unloadSceneLater(Scene* s) {
  if (s) pendingUnload_.push_back(s);
}

void World::addSceneAsync(std::string name, std::function<void(Scene*)> done) {
  PendingLoad p;
  p.name = name;
  p.file = scenePath(name);
  p.done = std::move(done);
  const auto file = p.file;
  const auto scenesDir = assets_.contentRoot() / "scenes";
  // The worker captures copies of the two paths and touches nothing of the world; building waits
  // for pollAsyncLoads. A future from std::async blocks in its destructor, so destroying the world
  // waits for a read still in progress.
  p.parsed = std::async(std::launch::async, [file, scenesDir]() -> std::pair<std::optional<nlohmann::json>, std::string> {
    std::string err;
    auto j = readSceneFile(file, scenesDir, &err);
    return {std::move(j), err};
  });
  pendingLoads_.push_back(std::move(p));
}

// Checks each load with a zero wait, so an unfinished one never stalls the frame.
void World::pollAsyncLoads() {
  for (size_t i = 0; i < pendingLoads_.size();) {
    auto& p = pendingLoads_[i];
    if (p.parsed.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++i;
      continue;
    }
    // The entry leaves the vector before anything is built: lifecycle calls and `done` may call
    // addSceneAsync, which can reallocate pendingLoads_ and invalidate `p`. After the erase the
    // next entry sits at index i, so i does not advance.
    PendingLoad load = std::move(p);
    pendingLoads_.erase(pendingLoads_.begin() + static_cast<long>(i));
    auto [json, perr] = load.parsed.get();
    Scene* result = nullptr;
    if (!json) {
      log_.warning("Scene not added: " + LoadError{load.file.string(), "", perr}.message());
    } else {
      std::string name = load.file.filename().string();
      if (auto pos = name.find(".scene.json"); pos != std::string::npos) name = name.substr(0, pos);
      std::unique_ptr<Scene> scene;
      if (auto err = buildScene(*json, name, load.file, scene)) {
        log_.warning("Scene not added: " + err->message());
      } else {
        result = scene.get();
        addSceneNow(std::move(scene));
      }
    }
    // Runs after addSceneNow, so the callback sees a scene whose active components already had
    // onCreate and onEnable; their onStart is still to come.
    if (load.done) load.done(result);
  }
}

// Only queues the top nodes. The scenes stay in scenes_ until processDestroyQueue has unlinked
// those nodes and drops the emptied scenes.
void World::clearScenes() {
  for (auto& s : scenes_)
    for (auto& r : s->roots()) destroy(r.get());
}

void World::processSceneChanges() {
  if (pendingReplace_) {
    const std::string name = *pendingReplace_;
    // Cleared before loading, so a replacement requested by the new scene's lifecycle calls is
    // kept for the next frame.
    pendingReplace_.reset();
    loadScene(scenePath(name));
  }
  if (!pendingUnload_.empty()) {
    // Taken out of the member first, so unload requests made during teardown wait for the next
    // frame.
    auto unload = std::move(pendingUnload_);
    pendingUnload_.clear();
    for (Scene* s : unload) {
      // The pointer is compared with the loaded scenes before it is used. A scene queued twice, or
      // already removed, is not found and is skipped.
      auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == s; });
      if (it == scenes_.end()) continue;
      for (auto& r : s->roots()) destroy(r.get());
      processDestroyQueue();
      // pendingUnload_ no longer protects this scene, so processDestroyQueue may already have
      // erased it and invalidated `it`. The second search handles both outcomes.
      it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == s; });
      if (it != scenes_.end()) scenes_.erase(it);
    }
  }
}

std::optional<LoadError> World::buildNodes(const nlohmann::json& nodes, const std::string& file,
                                           std::vector<std::shared_ptr<Node>>& out) {
  try {
    SceneBuilder b(*this);
    // The list itself is the document root, so error pointers start from "" rather than "/nodes".
    // `out` keeps its old content on failure.
    out = b.buildNodes(nodes, file, "");
    return std::nullopt;
  } catch (const BuildError& e) {
    return LoadError{e.file, e.pointer, e.reason};
  }
}

// ---------------------------------------------------------------- nodes

Node* World::createNode(std::string name, Node* parent) {
  // A bare node has no components, so nothing here needs attachSubtree, unlike in placeNew.
  auto n = std::make_shared<Node>(std::move(name));
  Node* raw = n.get();
  if (parent) {
    parent->addChildRaw(std::move(n));
    raw->attachWorld(this, parent->scene());
  } else {
    Scene& s = ensureScene();
    s.addRoot(std::move(n));
    raw->attachWorld(this, &s);
  }
  return raw;
}

// A scene made here needs a top node soon: processDestroyQueue drops scenes without any, unless
// they are queued for unloading.
Scene& World::ensureScene() {
  if (scenes_.empty()) scenes_.push_back(std::make_unique<Scene>("Untitled", std::filesystem::path{}));
  return *scenes_.front();
}

namespace {
// Links a built subtree to its parent or to the active scene, but makes no lifecycle calls;
// placeNew makes them after posing the copy.
void placeCopy(World& w, std::shared_ptr<Node> root, Node* parent) {
  Node* raw = root.get();
  if (parent) {
    parent->addChildRaw(std::move(root));
    raw->attachWorld(&w, parent->scene());
  } else {
    Scene& s = w.ensureScene();
    s.addRoot(std::move(root));
    raw->attachWorld(&w, &s);
  }
}
}  // namespace

// Common path of the instantiate overloads: build, link, pose, then lifecycle. The callbacks run
// before this returns, so they may capture the caller's arguments by reference. A BuildError is
// logged with `what` in front and gives nullptr. Under an inactive parent attachSubtree does
// nothing, and the calls come when the node is activated.
Node* World::placeNew(const std::function<std::shared_ptr<Node>(SceneBuilder&)>& build, Node* parent,
                      const std::function<void(Node&)>& pose, const char* what) {
  try {
    SceneBuilder b(*this);
    auto root = build(b);
    Node* raw = root.get();
    placeCopy(*this, std::move(root), parent);
    if (pose) pose(*raw);  // before the lifecycle calls, so they see the final pose
    attachSubtree(*raw);
    return raw;
  } catch (const BuildError& e) {
    log_.warning(std::string(what) + ": " + LoadError{e.file, e.pointer, e.reason}.message());
    return nullptr;
  }
}

Node* World::instantiate(const NodeTemplate& t, Node* parent) {
  return placeNew([&](SceneBuilder& b) { return b.buildTemplate(t); }, parent, {}, "Template not instantiated");
}

Node* World::instantiate(const NodeTemplate& t, const Vec3& position, const Quat& rotation, Node* parent) {
  return placeNew(
      [&](SceneBuilder& b) { return b.buildTemplate(t); }, parent,
      [&](Node& n) {
        n.setPosition(position);
        n.setRotation(rotation);
      },
      "Template not instantiated");
}

Node* World::instantiate(const Node& original, Node* parent) {
  return placeNew([&](SceneBuilder& b) { return b.copyLive(original); }, parent, {}, "Copy not made");
}

// Marks the whole subtree at once, so forEachNode and the searches skip it for the rest of the
// frame, but queues only the top because teardownNode recurses. Null and already marked nodes are
// ignored.
void World::destroy(Node* n) {
  if (!n || n->destroyPending_) return;
  std::function<void(Node&)> mark = [&](Node& x) {
    x.markDestroyPending();
    for (auto& c : x.children()) mark(*c);
  };
  mark(*n);
  destroyNodes_.push_back(n->ref());
}

// Sets no mark, so one component can be queued twice; processDestroyQueue skips the second entry
// by its destroyed_ flag.
void World::destroy(Component* c) {
  if (!c || c->destroyed_) return;
  destroyComponents_.push_back(c->ref());
}

void World::moveToScene(Node* n, Scene* s) {
  if (!n) return;
  if (!s) s = activeScene();
  if (!s || n->scene() == s) return;
  // removeRoot works on top nodes, so a child must leave its parent first.
  if (n->parent()) n->setParent(nullptr, true);
  // This shared pointer keeps the node alive between the two scenes. No lifecycle calls are made
  // by the move itself.
  std::shared_ptr<Node> keep = n->scene() ? n->scene()->removeRoot(n) : nullptr;
  if (!keep) return;
  s->addRoot(keep);
  n->attachWorld(this, s);
}

// Visits parents before children and skips the whole subtree below a node that is pending
// destruction or, if asked, inactive. Child and root lists are copied, so `fn` may add or remove
// nodes; scenes_ is not, so `fn` must not add or remove scenes.
void World::forEachNode(const std::function<void(Node&)>& fn, bool includeInactive) const {
  std::function<void(Node&)> walk = [&](Node& n) {
    if (n.destroyPending()) return;
    if (!includeInactive && !n.activeSelf()) return;
    fn(n);
    const auto children = n.children();
    for (auto& c : children) walk(*c);
  };
  for (auto& s : scenes_) {
    const auto roots = s->roots();
    for (auto& r : roots) walk(*r);
  }
}

Node* World::findWithTag(std::string_view tag, bool includeInactive) const {
  Node* found = nullptr;
  forEachNode(
      [&](Node& n) {
        // The walk has no early exit, so the test on `found` is what keeps the first match.
        if (!found && n.tag() == tag) found = &n;
      },
      includeInactive);
  return found;
}

std::vector<Node*> World::findAllWithTag(std::string_view tag, bool includeInactive) const {
  std::vector<Node*> out;
  forEachNode(
      [&](Node& n) {
        if (n.tag() == tag) out.push_back(&n);
      },
      includeInactive);
  return out;
}

Node* World::find(std::string_view pathOrName, bool includeInactive) const {
  // A path goes to each scene's own lookup; includeInactive applies only to the search by name.
  if (pathOrName.find('/') != std::string_view::npos) {
    for (auto& s : scenes_)
      if (Node* n = s->find(pathOrName)) return n;
    return nullptr;
  }
  Node* found = nullptr;
  forEachNode(
      [&](Node& n) {
        if (!found && n.name() == pathOrName) found = &n;
      },
      includeInactive);
  return found;
}

// ---------------------------------------------------------------- lifecycle

void World::stampType(Component& c) const {
  // Components added in code carry no type until the world knows them; copies need it.
  if (!c.typeInfo_) c.typeInfo_ = registry_.find(std::type_index(typeid(c)));
}

// Set before onCreate, created_ keeps the call to one even if the component hides and shows its
// node from inside it. Joining the phase lists this early is harmless, since runPhase passes over
// components that have not started.
void World::createComponent(Component& c) {
  stampType(c);
  if (c.created_ || c.destroyed_) return;
  c.created_ = true;
  live_.push_back(&c);
  updaters_.push_back(&c);
  lateUpdaters_.push_back(&c);
  fixedUpdaters_.push_back(&c);
  c.onCreate();
}

// enableCalled_ pairs the calls: onEnable runs only if the last one was followed by onDisable, and
// only on an enabled component of an active node.
void World::enableComponent(Component& c) {
  if (c.enableCalled_ || c.destroyed_ || !c.enabled_ || !c.node_ || !c.node_->activeInHierarchy()) return;
  c.enableCalled_ = true;
  c.onEnable();
  // startQueued_ prevents a second entry when a component is toggled before its start. runFrame
  // checks the state again when it takes the entry out.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(c.ref());
  }
}

void World::disableComponent(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  c.onDisable();
}

// Each component gets onCreate and then onEnable before the next one, and a node is finished
// before its children. Calling this again on a subtree is harmless, because the flags in
// createComponent and enableComponent filter repeats.
void World::attachSubtree(Node& n) {
  if (!n.activeInHierarchy() || n.destroyPending()) return;
  const auto comps = n.components();
  for (auto& c : comps) {
    createComponent(*c);
    if (!n.activeInHierarchy()) return;  // a component hid its own node while being created
    enableComponent(*c);
  }
  const auto children = n.children();
  for (auto& ch : children)
    if (ch->activeSelf()) attachSubtree(*ch);
}

// Expects the node's active state to be updated already, since attachSubtree reads it. Children
// that are inactive themselves were switched off before and are passed over.
void World::nodeActiveChanged(Node& n, bool nowActive) {
  if (nowActive) {
    attachSubtree(n);
    return;
  }
  std::function<void(Node&)> off = [&](Node& x) {
    const auto comps = x.components();
    for (auto& c : comps) {
      disableComponent(*c);
      // Hiding a node also stops its components' timed tasks; disabling a single component through
      // componentEnabledChanged does not stop them here.
      scheduler_.stopAll(c.get());
    }
    const auto children = x.children();
    for (auto& ch : children)
      if (ch->activeSelf()) off(*ch);
  };
  off(n);
}

// On an inactive node only the type is stamped; creation follows when attachSubtree reaches the
// node.
void World::componentAdded(Component& c) {
  stampType(c);
  if (!c.node_ || !c.node_->activeInHierarchy() || c.node_->destroyPending()) return;
  createComponent(c);
  enableComponent(c);
}

void World::componentEnabledChanged(Component& c) {
  // A component not yet created needs nothing here: enableComponent reads enabled_ once it is.
  if (!c.created_ || c.destroyed_) return;
  if (c.enabled_) enableComponent(c);
  else disableComponent(c);
}

// onDestroy goes only to components that had onCreate, and follows onDisable. The destroyed_ check
// keeps the calls to one when a component is reached both through its own entry and through its
// node.
void World::teardownComponent(Component& c) {
  if (c.destroyed_) return;
  disableComponent(c);
  scheduler_.stopAll(&c);
  if (c.created_) c.onDestroy();
  c.destroyed_ = true;
  c.subscriptions_.clear();
  liveDirty_ = true;
}

// The recursion comes before the service hook, so services hear of children before their parent,
// while the node is still linked.
void World::teardownNode(Node& n) {
  const auto comps = n.components();
  for (auto& c : comps) teardownComponent(*c);
  const auto children = n.children();
  for (auto& ch : children) teardownNode(*ch);
  for (auto& [t, s] : services_) s->onNodeDestroyed(n);
}

void World::processDestroyQueue() {
  // Destroy callbacks may destroy more; keep going until nothing is queued.
  while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
    // Both queues are moved out, so whatever the callbacks destroy lands in the emptied members
    // and is handled by the next pass of the loop.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    std::vector<std::shared_ptr<Component>> keepComps;
    for (auto& r : comps) {
      auto c = r.lock();
      if (!c || c->destroyed_) continue;
      teardownComponent(*c);
      keepComps.push_back(c);
    }
    auto nodes = std::move(destroyNodes_);
    destroyNodes_.clear();
    std::vector<std::shared_ptr<Node>> keepNodes;
    for (auto& r : nodes) {
      auto n = r.lock();
      if (!n) continue;
      teardownNode(*n);
      keepNodes.push_back(n);
    }
    // live_ and the phase lists hold raw pointers, so they are purged while keepComps and
    // keepNodes still own the objects.
    if (liveDirty_) {
      auto gone = [](Component* c) { return c->destroyed_; };
      std::erase_if(live_, gone);
      std::erase_if(updaters_, gone);
      std::erase_if(lateUpdaters_, gone);
      std::erase_if(fixedUpdaters_, gone);
      liveDirty_ = false;
    }
    // Now unlink; the last owners go when keep* leave scope.
    for (auto& c : keepComps) {
      if (Node* owner = c->node_) {
        c->watchNode(false);
        auto& v = owner->components_;
        v.erase(std::remove(v.begin(), v.end(), c), v.end());
      }
    }
    for (auto& n : keepNodes) {
      if (Node* p = n->parent()) p->detachChild(n.get());
      else if (Scene* s = n->scene()) s->removeRoot(n.get());
    }
  }
  // Scenes with no nodes left after a replace are gone.
  std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) {
    // A scene waiting to be unloaded stays even when empty, so that its pointer in pendingUnload_
    // remains valid for processSceneChanges.
    return s->roots().empty() && std::none_of(pendingUnload_.begin(), pendingUnload_.end(),
                                              [&](Scene* p) { return p == s.get(); });
  });
}

// ---------------------------------------------------------------- frame

// Calls `call` on every started, enabled component of `list` in creation order (those
// added meanwhile wait for the next frame), then drops the ones whose call was the
// empty base one: they never need it.
template <class Call>
void World::runPhase(std::vector<Component*>& list, uint8_t idleBit, Call&& call) {
  // The count is fixed up front and entries are read by index, because a call may create
  // components and make push_back reallocate the list.
  const size_t n = list.size();
  bool idle = false;
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c->started_ || !c->liveAndEnabled()) continue;
    call(*c);
    idle = idle || (c->idlePhases_ & idleBit);
  }
  if (idle) std::erase_if(list, [&](Component* c) { return (c->idlePhases_ & idleBit) != 0; });
}

void World::runFrame(double dtIn) {
  // A negative step counts as zero. With dt 0.05 and a time scale of 0.5, unscaledTime_ gains 0.05
  // while time_ gains 0.025.
  const double dt = std::max(0.0, dtIn);
  ++frame_;
  unscaledTime_ += dt;
  deltaTime_ = static_cast<float>(dt * timeScale_);
  time_ += dt * timeScale_;
  scheduler_.setClock(time_, frame_);

  for (auto& [t, s] : services_) s->onInput(*this);

  // Starts: every component enabled since the last frame, before its first update.
  {
    // Components enabled from within an onStart go into the emptied queue and start next frame.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& r : queue) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared even when the start is skipped, so a component disabled in the meantime is queued
      // again at its next enable.
      c->startQueued_ = false;
      if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->onStart();
    }
  }

  ++phase_;
  runPhase(updaters_, Component::kIdleUpdate, [&](Component& c) { c.update(deltaTime_); });
  runPhase(lateUpdaters_, Component::kIdleLateUpdate, [&](Component& c) { c.lateUpdate(deltaTime_); });
  --phase_;

  fixedAccumulator_ += dt * timeScale_;
  int steps = 0;
  // The small tolerance absorbs rounding in the sum. At 0.05 s per frame and scale 1, the first
  // frame takes 2 steps and keeps about 0.01; the next has 0.06 and takes 3.
  while (fixedAccumulator_ + 1e-9 >= kFixedDelta && steps < 10) {
    fixedAccumulator_ -= kFixedDelta;
    ++steps;
    ++phase_;
    runPhase(fixedUpdaters_, Component::kIdleFixedUpdate, [&](Component& c) { c.fixedUpdate(kFixedDelta); });
    --phase_;
    for (auto& [t, s] : services_) s->onFixedStep(*this, kFixedDelta);
  }
  // Ten steps cover 0.2 s. A 1 s frame runs ten and discards the remaining 0.8 s.
  if (steps == 10) fixedAccumulator_ = 0;  // far behind: drop the backlog rather than spiral

  scheduler_.resumeDue();
  // A scene arriving here is attached before this frame's render phase, but its onStart calls wait
  // for the next frame.
  pollAsyncLoads();

  for (auto& [t, s] : services_) s->onRender(*this);
  scheduler_.resumeEndOfFrame();
  for (auto& [t, s] : services_) s->onEndOfFrame(*this);

  // Destroys go first, so the frame's own removals are complete before a replacement scene is
  // loaded.
  processDestroyQueue();
  processSceneChanges();
}

// ---------------------------------------------------------------- dump

void World::addDumpSection(std::string key, std::function<nlohmann::json()> fn) {
  // Removing the key first keeps one entry per key. The function is stored and called at each
  // dump, so what it captures must live until removeDumpSection.
  removeDumpSection(key);
  dumpSections_.emplace_back(std::move(key), std::move(fn));
}

void World::removeDumpSection(const std::string& key) {
  std::erase_if(dumpSections_, [&](auto& p) { return p.first == key; });
}

nlohmann::json World::dumpState() const {
  nlohmann::json d;
  d["frameCount"] = frame_;
  d["time"] = time_;
  d["scene"] = activeScene() ? activeScene()->name() : "";
  nlohmann::json scenes = nlohmann::json::array();
  for (auto& s : scenes_) scenes.push_back(s->name());
  d["scenes"] = scenes;

  nlohmann::json nodes = nlohmann::json::array();
  // Inactive nodes are included by default; those pending destruction are left out.
  forEachNode([&](Node& n) {
    nlohmann::json j;
    j["path"] = n.path();
    j["name"] = n.name();
    j["tag"] = n.tag();
    j["layer"] = n.layer();
    j["active"] = n.activeInHierarchy();
    j["activeSelf"] = n.activeSelf();
    j["position"] = toJson(n.position());
    j["rotation"] = toJson(n.eulerAngles());
    j["scale"] = toJson(n.lossyScale());
    nlohmann::json types = nlohmann::json::array();
    nlohmann::json state = nlohmann::json::object();
    for (auto& c : n.components()) {
      types.push_back(c->typeName());
      nlohmann::json cs = nlohmann::json::object();
      c->dumpState(cs);
      // State is keyed by type name and appears only when a component wrote something.
      // "components" lists every component, also those without state.
      if (!cs.empty()) state[c->typeName()] = std::move(cs);
    }
    j["components"] = std::move(types);
    if (!state.empty()) j["state"] = std::move(state);
    nodes.push_back(std::move(j));
  });
  d["nodes"] = std::move(nodes);

  // Services, then sections, then preferences write into the same object, so a later one replaces
  // an earlier field of the same key.
  for (auto& [t, s] : services_) s->dumpState(d);
  for (auto& [key, fn] : dumpSections_) d[key] = fn();
  if (prefs_) d["preferences"] = prefs_->dumpAll();

  nlohmann::json log = nlohmann::json::array();
  for (auto& l : log_.lines())
    log.push_back({{"level", l.level == LogLevel::Warning ? "warning" : "info"}, {"text", l.text}, {"time", l.time}});
  d["log"] = std::move(log);
  return d;
}

}  // namespace fp
