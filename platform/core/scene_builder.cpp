/*
 * Builds node trees from JSON in two passes that share a Scope. buildNode makes the nodes and
 * components, records ids and queues the settings; applyPending then reads the queued settings,
 * when every id they may refer to is known. Each template is built in a Scope of its own, so its
 * ids never meet those of the file using it. Copying a live subtree takes the same road: serialise
 * writes it as JSON and the two passes build it again. The queue points into the JSON, which must
 * therefore outlive applyPending.
 */
#include "platform/core/scene_builder.h"

#include <map>

#include "platform/core/assets.h"
#include "platform/core/json_types.h"
#include "platform/core/load_context.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

namespace {

// A key outside this set fails the build, so a misspelt key is reported. "comment" is accepted but
// never read.
const std::set<std::string, std::less<>> kNodeKeys = {"id",       "name",  "tag",        "layer",    "active",
                                                      "position", "rotation", "scale",   "components", "children",
                                                      "template", "comment"};

// Extends a JSON pointer by one object key, escaping the two characters that have a meaning there:
// "a/b" under "/0" gives "/0/a~1b".
std::string childPtr(const std::string& p, const std::string& key) {
  std::string esc;
  for (char c : key) {
    if (c == '~') esc += "~0";
    else if (c == '/') esc += "~1";
    else esc += c;
  }
  return p + "/" + esc;
}
std::string childPtr(const std::string& p, size_t i) { return p + "/" + std::to_string(i); }

}  // namespace

// The state of one build: the ids seen so far and the settings still to apply. It is also the
// LoadContext through which setting readers resolve references.
struct SceneBuilder::Scope : LoadContext {
  SceneBuilder& builder;
  std::string file;
  std::map<std::string, Node*, std::less<>> ids;
  // Set only by copyLive; while it is null, "@ext:" references are rejected like other malformed
  // ones.
  const std::vector<Ref<Node>>* external = nullptr;
  // Both pointers are borrowed: the component belongs to the node tree being built, the value to
  // the caller's JSON.
  struct Pending {
    Component* component;
    std::string key;
    const nlohmann::json* value;
    std::string pointer;
  };
  std::vector<Pending> pending;

  Scope(SceneBuilder& b, std::string f) : builder(b), file(std::move(f)) {}

  // A malformed reference throws, while an unknown id or an outside node that has since gone gives
  // nullptr. "@ext:2" takes entry 2 of external; "#door" looks up "door" in ids.
  Node* resolveNode(std::string_view ref) override {
    if (ref.rfind("@ext:", 0) == 0 && external) {
      const size_t i = std::stoul(std::string(ref.substr(5)));
      return i < external->size() ? (*external)[i].get() : nullptr;
    }
    if (ref.empty() || ref[0] != '#') throw SettingError("expected a reference \"#id\", got '" + std::string(ref) + "'");
    auto it = ids.find(ref.substr(1));
    return it == ids.end() ? nullptr : it->second;
  }
  // Splits at the last slash, so "#n3/Spinner" becomes node "#n3" and type "Spinner". The first
  // component of that type, or of one registered as derived from it, is the answer. An unresolved
  // node gives nullptr, but a node lacking the type throws.
  Component* resolveComponent(std::string_view ref) override {
    const auto slash = ref.rfind('/');
    Node* n = resolveNode(ref.substr(0, slash));
    if (!n) return nullptr;
    const std::string type(ref.substr(slash + 1));
    const TypeInfo* ti = builder.world_.registry().find(type);
    if (!ti) throw SettingError("unknown component type '" + type + "' in reference '" + std::string(ref) + "'");
    for (auto& c : n->components())
      if (c->typeInfo() && c->typeInfo()->isA(ti)) return c.get();
    throw SettingError("node '" + std::string(ref.substr(0, slash)) + "' has no " + type);
  }
  // Validates the template before handing it out, so a fault in it fails the current load instead
  // of a later instantiation. That BuildError passes through applyPending's handlers and names the
  // template's own file.
  std::shared_ptr<const NodeTemplate> resolveTemplate(std::string_view name) override {
    std::string err;
    auto t = builder.world_.assets().templateFile(std::string(name), &err);
    if (!t) throw SettingError(err);
    builder.validateTemplate(*t);
    return t;
  }
  const Registry& registry() const override { return builder.world_.registry(); }
  Log& log() override { return builder.world_.log(); }
};

std::vector<std::shared_ptr<Node>> SceneBuilder::buildNodes(const nlohmann::json& nodes, const std::string& file,
                                                            const std::string& pointer) {
  if (!nodes.is_array()) throw BuildError(file, pointer, "expected an array of nodes");
  Scope scope(*this, file);
  std::vector<std::shared_ptr<Node>> out;
  for (size_t i = 0; i < nodes.size(); ++i) out.push_back(buildNode(nodes[i], childPtr(pointer, i), scope));
  // Runs once after the whole array, so a setting in the first node can refer to an id in the
  // last.
  applyPending(scope);
  return out;
}

std::shared_ptr<Node> SceneBuilder::buildTemplate(const NodeTemplate& t) {
  const std::string file = t.file.empty() ? "template:" + t.name : t.file.string();
  Scope scope(*this, file);
  // The empty pointer stands for the document's root, so faults are located from the top of the
  // template.
  auto root = buildNode(t.root, "", scope);
  applyPending(scope);
  return root;
}

void SceneBuilder::validateTemplate(const NodeTemplate& t) {
  // The second test ends recursion: a template with a setting that refers to itself comes back
  // here through resolveTemplate while it is still being built.
  if (world_.assets().templateChecked(t.name) || validating_.count(t.name)) return;
  validating_.insert(t.name);
  buildTemplate(t);  // throws on the first fault; the copy is dropped
  validating_.erase(t.name);
  // Reached only when the build succeeded, so a faulty template is never marked as checked.
  world_.assets().markTemplateChecked(t.name);
}

std::shared_ptr<Node> SceneBuilder::buildNode(const nlohmann::json& j, const std::string& ptr, Scope& scope) {
  const std::string& file = scope.file;
  if (!j.is_object()) throw BuildError(file, ptr, "expected a node object");
  for (auto& [k, _] : j.items())
    if (!kNodeKeys.count(k)) throw BuildError(file, childPtr(ptr, k), "unknown node key '" + k + "'");

  auto str = [&](const char* key) -> std::optional<std::string> {
    if (!j.contains(key)) return std::nullopt;
    if (!j[key].is_string()) throw BuildError(file, childPtr(ptr, key), std::string("expected a string for ") + key);
    return j[key].get<std::string>();
  };
  auto vec3 = [&](const char* key) -> std::optional<Vec3> {
    if (!j.contains(key)) return std::nullopt;
    try {
      return vec3FromJson(j[key]);
    } catch (const std::invalid_argument& e) {
      throw BuildError(file, childPtr(ptr, key), e.what());
    }
  };

  std::shared_ptr<Node> node;
  if (auto tname = str("template")) {
    std::string err;
    auto t = world_.assets().templateFile(*tname, &err);
    if (!t) throw BuildError(file, childPtr(ptr, "template"), err);
    // If A contains B and B contains A, the inner A is found in the set here, which stops endless
    // nesting.
    if (validating_.count(t->name)) throw BuildError(file, childPtr(ptr, "template"), "template '" + *tname + "' contains itself");
    validating_.insert(t->name);
    try {
      node = buildTemplate(*t);
    } catch (...) {
      // The name must leave the set on failure as well as on success, or a later use of the
      // template would be taken for one inside itself.
      validating_.erase(t->name);
      throw;
    }
    validating_.erase(t->name);
  } else {
    node = std::make_shared<Node>(str("name").value_or("Node"));
  }
  // From here on, keys present in the JSON override what the template gave; absent keys leave it
  // untouched.
  if (auto n = str("name")) node->setName(*n);
  if (auto t = str("tag")) node->setTag(*t);
  if (j.contains("layer")) {
    const auto& l = j["layer"];
    // -1 stands for unresolved: an unknown name or a value of another kind keeps it and fails the
    // range check below.
    int layer = -1;
    if (l.is_number_integer()) layer = l.get<int>();
    else if (l.is_string()) layer = world_.registry().layerNames().find(l.get<std::string>()).value_or(-1);
    if (layer < 0 || layer > 31) throw BuildError(file, childPtr(ptr, "layer"), "expected a layer 0..31 or a layer name");
    node->setLayer(layer);
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) throw BuildError(file, childPtr(ptr, "active"), "expected a boolean");
    node->setActive(j["active"].get<bool>());
  }
  if (auto p = vec3("position")) node->setLocalPosition(*p);
  if (j.contains("rotation")) {
    const auto& r = j["rotation"];
    try {
      if (r.is_array() && r.size() == 4) {
        const Vec4 q = vec4FromJson(r);  // x, y, z, w
        // The file puts w last and Quat takes it first: [0, 0, 0, 1] becomes Quat(1, 0, 0, 0).
        node->setLocalRotation(Quat(q.w, q.x, q.y, q.z));
      } else {
        node->setLocalEulerAngles(vec3FromJson(r));
      }
    } catch (const std::invalid_argument&) {
      throw BuildError(file, childPtr(ptr, "rotation"), "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
    }
  }
  if (auto s = vec3("scale")) node->setLocalScale(*s);
  if (auto id = str("id")) {
    if (id->empty()) throw BuildError(file, childPtr(ptr, "id"), "empty id");
    // emplace leaves an existing entry alone and reports false, which exposes the duplicate. On a
    // template instance the id names the instance's root node.
    if (!scope.ids.emplace(*id, node.get()).second)
      throw BuildError(file, childPtr(ptr, "id"), "duplicate id '" + *id + "'");
  }

  if (j.contains("components")) {
    const auto& comps = j["components"];
    const std::string cptr = childPtr(ptr, "components");
    if (!comps.is_array()) throw BuildError(file, cptr, "expected an array of components");
    for (size_t i = 0; i < comps.size(); ++i) {
      const auto& cj = comps[i];
      const std::string p = childPtr(cptr, i);
      if (!cj.is_object()) throw BuildError(file, p, "expected a component object");
      if (!cj.contains("type") || !cj["type"].is_string()) throw BuildError(file, childPtr(p, "type"), "a component needs a \"type\"");
      const std::string type = cj["type"].get<std::string>();
      const TypeInfo* ti = world_.registry().find(type);
      if (!ti) throw BuildError(file, childPtr(p, "type"), "unknown component type '" + type + "'");
      Component* comp = nullptr;
      // The match is on the exact type, so an entry for a base type adds a component rather than
      // changing a derived one. On a plain node, two entries of one type make two components.
      if (j.contains("template")) {
        // On a template instance an entry for a type the template has overrides its settings.
        for (auto& c : node->components())
          if (c->typeInfo() == ti) {
            comp = c.get();
            break;
          }
      }
      if (!comp) {
        auto made = world_.registry().create(type);
        if (!made) throw BuildError(file, childPtr(p, "type"), "component type '" + type + "' cannot be created");
        comp = node->addComponent(std::move(made));
      }
      for (auto& [k, v] : cj.items()) {
        if (k == "type") continue;
        if (k == "enabled") {
          if (!v.is_boolean()) throw BuildError(file, childPtr(p, k), "expected a boolean");
          comp->setEnabled(v.get<bool>());
          continue;
        }
        // Only queued, since the value may refer to a node not built yet. The template's own
        // settings were already applied inside buildTemplate, so these later ones win.
        scope.pending.push_back({comp, k, &v, childPtr(p, k)});
      }
    }
  }

  if (j.contains("children")) {
    const auto& ch = j["children"];
    const std::string chptr = childPtr(ptr, "children");
    if (!ch.is_array()) throw BuildError(file, chptr, "expected an array of nodes");
    // Children share this scope, so ids must be unique across the whole build and not just among
    // siblings.
    for (size_t i = 0; i < ch.size(); ++i) node->addChildRaw(buildNode(ch[i], childPtr(chptr, i), scope));
  }
  return node;
}

void SceneBuilder::applyPending(Scope& scope) {
  for (auto& p : scope.pending) {
    const TypeInfo* ti = p.component->typeInfo();
    const SettingInfo* s = ti ? ti->findSetting(p.key) : nullptr;
    // A real setting takes precedence over an ignored key of the same name; only a key that is
    // neither fails the build.
    if (!s && ti && ti->ignoresSetting(p.key)) continue;
    if (!s) throw BuildError(scope.file, p.pointer, "unknown setting '" + p.key + "' of " + p.component->typeName());
    try {
      s->read(*p.component, *p.value, scope);
    } catch (const SettingError& e) {
      // e.where extends the pointer from the setting down to the faulty part of its value.
      throw BuildError(scope.file, p.pointer + e.where, e.what());
    } catch (const nlohmann::json::exception& e) {
      throw BuildError(scope.file, p.pointer, e.what());
    }
  }
  scope.pending.clear();
}

namespace {

// Writes references as text that Scope can resolve again: "#id" for nodes inside the copied
// subtree, "@ext:N" for nodes outside it.
class CopyNames : public SaveContext {
 public:
  std::map<const Node*, std::string> ids;
  std::vector<Ref<Node>>* external;

  std::string refText(const Node* node) override {
    if (!node) return {};
    if (auto it = ids.find(node); it != ids.end()) return "#" + it->second;
    // An outside node gets one slot however often it is referred to: the first is "@ext:0", a
    // second node "@ext:1", and the first again "@ext:0".
    for (size_t i = 0; i < external->size(); ++i)
      if ((*external)[i].get() == node) return "@ext:" + std::to_string(i);
    external->push_back(const_cast<Node*>(node)->ref());
    return "@ext:" + std::to_string(external->size() - 1);
  }
  std::string refText(const Component* c) override {
    if (!c || !c->node()) return {};
    return refText(c->node()) + "/" + c->typeName();
  }
};

void assignIds(const Node& n, std::map<const Node*, std::string>& ids) {
  // The right side of an assignment is evaluated first, so size() does not yet count this node:
  // the root gets "n0", its first child "n1".
  ids[&n] = "n" + std::to_string(ids.size());
  for (auto& c : n.children()) assignIds(*c, ids);
}

nlohmann::json nodeJson(const Node& n, CopyNames& names, Log& log) {
  nlohmann::json j;
  // at() throws for a node without an id, so assignIds must have covered the whole subtree before.
  j["id"] = names.ids.at(&n);
  j["name"] = n.name();
  j["tag"] = n.tag();
  j["layer"] = n.layer();
  j["active"] = n.activeSelf();
  j["position"] = toJson(n.localPosition());
  const Quat q = n.localRotation();
  // Four numbers with w last, the form buildNode reads as a quaternion; this avoids a detour
  // through Euler angles.
  j["rotation"] = {q.x, q.y, q.z, q.w};
  j["scale"] = toJson(n.localScale());
  nlohmann::json comps = nlohmann::json::array();
  for (auto& c : n.components()) {
    const TypeInfo* ti = c->typeInfo();
    // Such a component could not be made again, and its entry would fail the whole copy.
    if (!ti || !ti->create) {
      log.warning("Copy of '" + n.name() + "': component " + c->typeName() + " is not registered and is left out");
      continue;
    }
    nlohmann::json cj{{"type", ti->name}};
    if (!c->enabled()) cj["enabled"] = false;
    // "type" names the component; a setting of that name (an image's kind) cannot travel
    // in the file and must not take its place.
    for (const SettingInfo* s : ti->allSettings())
      if (s->name != "type") cj[s->name] = s->write(*c, names);
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  nlohmann::json ch = nlohmann::json::array();
  for (auto& c : n.children()) ch.push_back(nodeJson(*c, names, log));
  j["children"] = std::move(ch);
  return j;
}

}  // namespace

// Fills external as it goes; the "@ext:N" texts in the result mean something only together with
// that list.
nlohmann::json SceneBuilder::serialise(const Node& root, std::vector<Ref<Node>>& external) {
  CopyNames names;
  names.external = &external;
  // All ids come before any JSON is written, because a setting may refer to a node further down
  // the tree.
  assignIds(root, names.ids);
  return nodeJson(root, names, world_.log());
}

// References within the subtree lead to the copied nodes, while outside ones still lead to the
// original targets. Both j and external must live until applyPending returns, as the queue and the
// scope point into them.
std::shared_ptr<Node> SceneBuilder::copyLive(const Node& original) {
  std::vector<Ref<Node>> external;
  const nlohmann::json j = serialise(original, external);
  Scope scope(*this, "copy of '" + original.name() + "'");
  scope.external = &external;
  auto root = buildNode(j, "", scope);
  applyPending(scope);
  return root;
}

}  // namespace fp
