// Material descriptions: a material read from JSON writes back as JSON that reads to the
// same material; what cannot be read leaves the materials already made as they were.
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/source_dir.h"
#include "platform/render/render_assets.h"
#include "tests/fuzz/properties/fuzz_properties.h"

namespace fp::fuzz {
namespace {

using nlohmann::json;

// With == a NaN would differ from itself and be reported as a change.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const Vec4& a, const Vec4& b) {
  return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z) && sameBits(a.w, b.w);
}

// Serves twice: as the text a material is read back from, and as a snapshot that shows whether a
// material made earlier has changed.
json write(const Material& m) {
  json props = json::object();
  for (const auto& [name, v] : m.values()) {
    switch (v.type) {
      case PropertyType::Float: props[name] = v.f; break;
      // Both kinds are written as four plain numbers, so the JSON does not tell them apart;
      // compare() checks that reading restores the right one.
      case PropertyType::Color:
      case PropertyType::Vector: props[name] = {v.v.x, v.v.y, v.v.z, v.v.w}; break;
      // A property without a texture keeps the prefix with no name after it.
      case PropertyType::Texture: props[name] = "texture:" + (v.texture ? v.texture->name() : std::string()); break;
    }
  }
  const char* blend = m.blend() == BlendMode::Opaque ? "opaque" : m.blend() == BlendMode::Transparent ? "transparent" : "additive";
  return {{"shader", m.shader() ? m.shader()->name : std::string()}, {"blend", blend}, {"renderQueue", m.renderQueue()},
          {"cull", m.cullBackFaces()}, {"depthTest", m.depthTest()}, {"depthOffset", m.depthOffset()},
          {"properties", props}};
}

void compare(const Material& a, const Material& b) {
  require(a.shader() == b.shader(), "a material's shader changes on the way back");
  require(a.blend() == b.blend() && a.renderQueue() == b.renderQueue() && a.cullBackFaces() == b.cullBackFaces() &&
              a.depthTest() == b.depthTest() && sameBits(a.depthOffset(), b.depthOffset()),
          "a material's drawing settings change on the way back");
  // Equal counts, with each name of a found in b below, mean that both have exactly the same
  // names.
  require(a.values().size() == b.values().size(), "a material's properties change on the way back");
  for (const auto& [name, v] : a.values()) {
    auto it = b.values().find(name);
    require(it != b.values().end() && it->second.type == v.type, "property '" + name + "' changes its kind on the way back");
    const PropertyValue& w = it->second;
    // The last branch covers Color and Vector, which both keep their numbers in v.
    const bool same = v.type == PropertyType::Float     ? sameBits(v.f, w.f)
                      : v.type == PropertyType::Texture ? v.texture == w.texture
                                                        : sameBits(v.v, w.v);
    require(same, "property '" + name + "' changes its value on the way back");
  }
}

// log must stay declared before assets: members are built in that order, and assets is given the
// log when it is built.
struct Shared {
  Log log;
  RenderAssets assets{sourceDir() / "content", log};
  Shared() { log.setEcho(false); }
};

}  // namespace

void checkMaterial(std::string_view data) {
  // Kept from one input to the next, so materials made by earlier inputs stay around. The log is
  // emptied each time, or it would grow with every run.
  static Shared shared;
  shared.log.clear();
  RenderAssets& assets = shared.assets;
  // A material from the content folder, made before: nothing read later may change it.
  static const MaterialRef known = assets.material("Default");
  // Taken once, before the first input is read, so later inputs are held to the original state and
  // not to one an earlier input left behind.
  static const json knownText = write(*known);

  std::string error;
  const auto j = parseJsonText(std::string(data), &error);
  if (j && j->is_object()) {
    // Any JSON object has to give a material, even one whose fields make no sense.
    const MaterialRef m = assets.materialFromJson(*j, "Fuzz", "fuzz.json");
    require(m != nullptr, "reading a material gives none");
    const json text = write(*m);
    // Through its text, as a material file is read.
    const auto reread = parseJsonText(text.dump(), &error);
    require(reread && *reread == text, "a written material does not read back from its text");
    const MaterialRef again = assets.materialFromJson(*reread, "Fuzz", "written.json");
    compare(*m, *again);
    require(write(*again) == text, "writing a material is not stable");
  }
  // Runs for input that is no JSON object as well. Asking for the material by name, not through
  // known, also catches an entry that was replaced.
  require(write(*assets.material("Default")) == knownText, "reading another material changes one made before");
}

}  // namespace fp::fuzz
