// Scene files and node templates: a file that loads copies to nodes that write the same
// JSON as the originals; a file or template that is refused says where and why and
// leaves the world exactly as it was.
#include <algorithm>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scene_builder.h"
#include "platform/core/world.h"
#include "tests/fuzz/properties/fuzz_properties.h"

namespace fp::fuzz {
namespace {

using nlohmann::json;

// A component with a setting of each common kind, so files reach the settings' readers.
struct Probe : Component {
  bool flag = false;
  int count = 0;
  float amount = 0;
  std::string text;
  Vec3 offset{0, 0, 0};
  Color tint{1, 1, 1, 1};
  std::vector<float> numbers;
  std::vector<std::string> words;
  Ref<Node> target;
  Ref<Probe> other;
  TemplateRef prefab;
  AssetRef asset;
  Event<> changed;
  Event<float> moved;
  void Touch() { ++count; }
  void Move(float v) { amount = v; }
};

const char* kBaseScene = R"({"name": "base", "nodes": [
  {"id": "a", "name": "A", "tag": "Important", "position": [1, 2, 3],
   "components": [{"type": "Probe", "text": "a", "target": "#b"}],
   "children": [{"id": "b", "name": "B", "layer": 9, "scale": [2, 2, 2]}]},
  {"id": "c", "name": "C", "active": false, "rotation": [0, 90, 0]}]})";

std::unique_ptr<World> makeWorld() {
  WorldOptions o;
  o.echoLog = false;
  auto w = std::make_unique<World>(o);
  w->registry()
      .add<Probe>("Probe")
      .setting("flag", &Probe::flag)
      .setting("count", &Probe::count)
      .setting("amount", &Probe::amount)
      .setting("text", &Probe::text)
      .setting("offset", &Probe::offset)
      .setting("tint", &Probe::tint)
      .setting("numbers", &Probe::numbers)
      .setting("words", &Probe::words)
      .setting("target", &Probe::target)
      .setting("other", &Probe::other)
      .setting("prefab", &Probe::prefab)
      .setting("asset", &Probe::asset)
      .setting("changed", &Probe::changed)
      .setting("moved", &Probe::moved)
      .op("Touch", &Probe::Touch)
      .op("Move", &Probe::Move);
  if (auto e = w->loadSceneJson(json::parse(kBaseScene), "base")) throw PropertyFailure("base scene: " + e->message());
  return w;
}

bool sameWithinRounding(const json& a, const json& b);

// Two rotations turn alike, written as angles (3 numbers) or as a quaternion (x, y, z, w):
// near a quarter turn about x the same turn has other angles, and q and -q are one turn.
bool sameTurn(const json& a, const json& b) {
  if (!a.is_array() || !b.is_array() || a.size() != b.size() || (a.size() != 3 && a.size() != 4))
    return sameWithinRounding(a, b);
  for (const auto* v : {&a, &b})
    for (const auto& x : *v)
      if (!x.is_number()) return sameWithinRounding(a, b);
  auto turn = [](const json& v) {
    if (v.size() == 3) return quatFromEuler({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
    const Quat q(v[3].get<float>(), v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    const float n = glm::length(q);
    return n > 0 && std::isfinite(n) ? q / n : Quat(1, 0, 0, 0);
  };
  return std::abs(glm::dot(turn(a), turn(b))) > 1 - 1e-5f;
}

// Equal JSON, numbers within float rounding: a rotation goes through a quaternion and
// back to angles on each copy, which is exact only to the last bits of a float.
bool sameWithinRounding(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    return std::abs(x - y) <= 1e-4 * std::max({1.0, std::abs(x), std::abs(y)});
  }
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!sameWithinRounding(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key())) return false;
      if (it.key() == "rotation" ? !sameTurn(it.value(), b[it.key()]) : !sameWithinRounding(it.value(), b[it.key()]))
        return false;
    }
    return true;
  }
  return a == b;
}

// Each live top node's JSON equals the JSON of its copy.
void checkCopies(World& w) {
  SceneBuilder builder(w);
  std::vector<Node*> roots;
  w.forEachNode([&](Node& n) {
    if (!n.parent()) roots.push_back(&n);
  });
  for (Node* root : roots) {
    std::vector<Ref<Node>> outside, outsideCopy;
    const json original = builder.serialise(*root, outside);
    const auto copy = builder.copyLive(*root);
    require(copy != nullptr, "a loaded node cannot be copied");
    const json copied = builder.serialise(*copy, outsideCopy);
    // Written as text and read again (what a saved copy goes through), nothing changes.
    std::string error;
    const auto reread = parseJsonText(original.dump(), &error);
    require(reread && *reread == original, "node '" + root->name() + "' does not read back from its text");
    if (!sameWithinRounding(original, copied)) {
      const json patch = json::diff(original, copied);
      throw PropertyFailure("a copy of node '" + root->name() + "' writes other JSON than the node (first at " +
                            (patch.empty() ? std::string("?") : patch[0].dump()) + ")");
    }
    require(outside.size() == outsideCopy.size(), "a copy of node '" + root->name() + "' points elsewhere");
    for (size_t i = 0; i < outside.size(); ++i)
      require(outside[i].get() == outsideCopy[i].get(), "a copy of node '" + root->name() + "' points elsewhere");
  }
}

// The world's dump without its log (a refusal is logged, which is the point).
json worldState(const World& w) {
  json d = w.dumpState();
  d.erase("log");
  return d;
}

std::optional<json> readJson(std::string_view data) {
  std::string error;
  auto j = parseJsonText(std::string(data), &error);
  if (!j) require(!error.empty(), "unreadable JSON gives no reason");
  return j;
}

}  // namespace

void checkSceneFile(std::string_view data) {
  const auto j = readJson(data);
  if (!j) return;
  auto w = makeWorld();
  const json before = worldState(*w);
  if (auto error = w->loadSceneJson(*j, "fuzz")) {
    require(!error->reason.empty(), "a refused scene file gives no reason");
    require(worldState(*w) == before, "a refused scene file changes the world: " + error->message());
    return;
  }
  checkCopies(*w);
}

void checkNodeTemplate(std::string_view data) {
  const auto j = readJson(data);
  if (!j) return;
  auto w = makeWorld();
  const json before = worldState(*w);
  w->assets().addTemplate("Fuzz", *j);
  std::string error;
  const auto t = w->assets().templateFile("Fuzz", &error);
  require(t != nullptr, "a template added from memory is not found: " + error);
  SceneBuilder builder(*w);
  try {
    builder.validateTemplate(*t);
  } catch (const BuildError& e) {
    require(!e.reason.empty(), "a refused template gives no reason");
    require(worldState(*w) == before, "a refused template changes the world: " + std::string(e.what()));
    return;
  }
  require(worldState(*w) == before, "checking a template changes the world");
  Node* first = w->instantiate(*t);
  require(first != nullptr, "a checked template cannot be made");
  Node* second = w->instantiate(*t);
  require(second != nullptr, "a checked template can be made only once");
  std::vector<Ref<Node>> ext1, ext2;
  require(builder.serialise(*first, ext1) == builder.serialise(*second, ext2), "two copies of a template differ");
  checkCopies(*w);
}

}  // namespace fp::fuzz
