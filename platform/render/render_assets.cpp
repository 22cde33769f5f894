/*
 * Turns asset names into shaders, materials, textures and meshes, reading files on the first
 * request and answering later ones from one map per kind. A material pulls in the rest: material()
 * parses its JSON, materialFromJson() asks shader() and texture() for what it names, and those
 * fill their own maps. Failed loads are stored like good ones, so a bad name costs one disk access
 * and one warning, and a file repaired later is not picked up. Materials made in code sit in a
 * separate map of weak references that is searched before the file materials. The placeholders are
 * built in the constructor because the failure paths hand them out.
 */
#include "platform/render/render_assets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/png.h"
#include "platform/render/primitives.h"

namespace fp {

namespace {

// Exact, case-sensitive match; an empty result makes loadShader() skip that property and keep the
// rest of the shader.
std::optional<PropertyType> propertyTypeFromName(const std::string& s) {
  if (s == "float") return PropertyType::Float;
  if (s == "color" || s == "colour") return PropertyType::Color;
  if (s == "vector") return PropertyType::Vector;
  if (s == "texture") return PropertyType::Texture;
  return std::nullopt;
}

// A number that fits a float; nullopt for anything else (a larger one would turn infinite).
std::optional<float> floatFromJson(const nlohmann::json& j) {
  if (!j.is_number()) return std::nullopt;
  const double d = j.get<double>();
  // Tested while still a double, because converting a value outside float's range is undefined.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
  return static_cast<float>(d);
}

// 1 to 4 numbers; colours given as three get alpha 1.
std::optional<Vec4> vec4FromNumbers(const nlohmann::json& j, bool colour) {
  // A lone number fills all four components, alpha included: 0.5 gives (0.5, 0.5, 0.5, 0.5).
  if (auto f = floatFromJson(j)) return Vec4(*f);
  if (!j.is_array() || j.empty() || j.size() > 4) return std::nullopt;
  // Components the array leaves out keep these values: [1, 0.5] as a colour gives (1, 0.5, 0, 1),
  // as a vector (1, 0.5, 0, 0).
  Vec4 v(0, 0, 0, colour ? 1.0f : 0.0f);
  for (size_t i = 0; i < j.size(); ++i) {
    auto f = floatFromJson(j[i]);
    if (!f) return std::nullopt;
    v[static_cast<int>(i)] = *f;
  }
  return v;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 are where char is signed.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// The placeholder shader takes its source from strings built into the program, so it needs no file
// from the content folder. Its flag lets materialFromJson() and the render service leave out
// warnings about unknown properties.
RenderAssets::RenderAssets(std::filesystem::path contentRoot, Log& log) : root_(std::move(contentRoot)), log_(log) {
  auto s = std::make_shared<Shader>();
  s->name = "Placeholder";
  s->vertexSource = builtin::kPlaceholderVertex;
  s->fragmentSource = builtin::kPlaceholderFragment;
  s->placeholder = true;
  placeholderShader_ = s;
  placeholderTexture_ = std::make_shared<Texture>(Image(2, 2, {1, 0, 1, 1}), "missing");
  placeholderMesh_ = makeBox();
}

std::optional<std::filesystem::path> RenderAssets::safePath(std::string_view folder, std::string_view name,
                                                            std::string_view extension) const {
  // An empty result from pathInside is passed on, and callers treat it as a failed load. The
  // extension is added only when the name has none: "x" becomes "x.png", while "x.v2" already
  // counts as having one and stays.
  auto p = pathInside(folder.empty() ? root_ : root_ / folder, name);
  if (p && !extension.empty() && p->extension().empty()) *p += extension;
  return p;
}

// ---------------------------------------------------------------- shaders

ShaderRef RenderAssets::shader(std::string_view name) {
  if (auto it = shaders_.find(name); it != shaders_.end()) return it->second;
  ShaderRef s = loadShader(std::string(name));
  shaders_.emplace(std::string(name), s);
  return s;
}

// Errors in the file itself or its two stages give up the whole shader; an error in one property
// costs only that property or its default.
ShaderRef RenderAssets::loadShader(const std::string& name) {
  auto fail = [&](const std::string& why) {
    log_.warning("shader '" + name + "': " + why + "; drawing magenta instead");
    return placeholderShader_;
  };
  auto file = safePath("shaders", name + ".shader.json", "");
  if (!file) return fail("bad name");
  auto text = readTextFile(*file);
  if (!text) return fail("not found (" + file->string() + ")");
  std::string err;
  auto j = parseJsonText(*text, &err);
  if (!j || !j->is_object()) return fail(file->string() + ": " + (j ? "not a JSON object" : err));
  auto s = std::make_shared<Shader>();
  s->name = name;
  for (const char* stage : {"vertex", "fragment"}) {
    // On a non-const object, [] inserts null for a missing key, so this one test catches both an
    // absent stage and one of the wrong type.
    if (!(*j)[stage].is_string()) return fail(file->string() + ": \"" + stage + "\" must name a GLSL file");
    auto src = safePath("shaders", (*j)[stage].get<std::string>(), "");
    auto code = src ? readTextFile(*src) : std::nullopt;
    if (!code) return fail("cannot read " + (*j)[stage].get<std::string>());
    (std::string(stage) == "vertex" ? s->vertexSource : s->fragmentSource) = std::move(*code);
  }
  // A missing list reads as null here and is allowed: the shader then has no properties and the
  // loop below does not run.
  const auto& props = (*j)["properties"];
  if (!props.is_null() && !props.is_array()) return fail(file->string() + ": \"properties\" must be a list");
  for (size_t i = 0; props.is_array() && i < props.size(); ++i) {
    const auto& p = props[i];
    const std::string where = file->string() + ": /properties/" + std::to_string(i);
    // Looked up with contains first: a const lookup of a missing key reads past the map.
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") || !p["type"].is_string()) {
      log_.warning(where + ": needs \"name\" and \"type\"; skipped");
      continue;
    }
    auto type = propertyTypeFromName(p["type"].get<std::string>());
    if (!type) {
      log_.warning(where + ": unknown type '" + p["type"].get<std::string>() + "'; skipped");
      continue;
    }
    ShaderProperty sp;
    sp.name = p["name"].get<std::string>();
    sp.type = *type;
    sp.uniform = p.value("uniform", sp.name);
    // Both branches yield a temporary copy, which the const reference keeps alive to the end of
    // this pass. A missing default becomes null.
    const auto& d = p.contains("default") ? p["default"] : nlohmann::json();
    if (*type == PropertyType::Float) {
      // No default, or one that is not a usable number, gives 0 without a warning.
      sp.defaultFloat = floatFromJson(d).value_or(0.0f);
    } else if (*type == PropertyType::Texture) {
      const std::string t = d.is_string() ? d.get<std::string>() : "white";
      sp.defaultTexture = t == "black" ? TextureDefault::Black : t == "clear" ? TextureDefault::Clear : TextureDefault::White;
    } else if (!d.is_null()) {
      // If this fails the property is still declared, with the value ShaderProperty starts with;
      // only the default is lost.
      auto v = vec4FromNumbers(d, *type == PropertyType::Color);
      if (v)
        sp.defaultVector = *v;
      else
        log_.warning(where + ": default must be 1 to 4 numbers");
    }
    s->properties.push_back(std::move(sp));
  }
  return s;
}

// ---------------------------------------------------------------- materials

MaterialRef RenderAssets::placeholderMaterial(const std::string& name) {
  // A new object per call, so that setters used on one failed material do not change the others;
  // only the shader is shared.
  return std::make_shared<Material>(placeholderShader_, name);
}

MaterialRef RenderAssets::material(std::string_view name) {
  // A live material hides a file of the same name for as long as it lives. An expired entry is
  // removed on the way and the search goes on to the file materials.
  if (auto it = liveMaterials_.find(name); it != liveMaterials_.end()) {
    if (auto m = it->second.lock()) return m;
    liveMaterials_.erase(it);
  }
  if (auto it = fileMaterials_.find(name); it != fileMaterials_.end()) return it->second;
  const std::string n(name);
  MaterialRef m;
  auto file = safePath("materials", n + ".json", "");
  auto text = file ? readTextFile(*file) : std::nullopt;
  if (!text) {
    log_.warning("material '" + n + "' not found" + (file ? " (" + file->string() + ")" : "") +
                 "; drawing magenta instead");
    m = placeholderMaterial(n);
  } else {
    std::string err;
    auto j = parseJsonText(*text, &err);
    if (!j || !j->is_object()) {
      log_.warning("material '" + n + "': " + file->string() + ": " + (j ? "not a JSON object" : err) +
                   "; drawing magenta instead");
      m = placeholderMaterial(n);
    } else {
      m = materialFromJson(*j, n, file->string());
    }
  }
  // Stored strongly, unlike registered materials, so a file material stays loaded when no renderer
  // uses it.
  fileMaterials_.emplace(n, m);
  return m;
}

// Neither caches nor registers the result; that is up to the caller. Once the shader name is read,
// a bad field is logged and skipped and the others still apply.
MaterialRef RenderAssets::materialFromJson(const nlohmann::json& j, const std::string& name, const std::string& where) {
  if (!j.contains("shader") || !j["shader"].is_string()) {
    log_.warning("material '" + name + "': " + where + ": \"shader\" must name a shader; drawing magenta instead");
    return placeholderMaterial(name);
  }
  // If the named shader fails to load this is the placeholder shader, and the remaining fields are
  // still read onto the material.
  auto m = std::make_shared<Material>(shader(j["shader"].get<std::string>()), name);
  if (j.contains("blend")) {
    const std::string b = j["blend"].is_string() ? j["blend"].get<std::string>() : "";
    if (b == "opaque")
      m->setBlend(BlendMode::Opaque);
    else if (b == "transparent")
      m->setBlend(BlendMode::Transparent);
    else if (b == "additive")
      m->setBlend(BlendMode::Additive);
    else
      log_.warning(where + ": /blend: expected \"opaque\", \"transparent\" or \"additive\"");
  }
  if (j.contains("renderQueue")) {
    // Only whole-number literals pass: 3000 is accepted, 3000.0 is a float to the JSON parser and
    // is refused.
    if (j["renderQueue"].is_number_integer())
      m->setRenderQueue(j["renderQueue"].get<int>());
    else
      log_.warning(where + ": /renderQueue: expected an integer");
  }
  if (j.contains("cull")) {
    if (j["cull"].is_boolean())
      m->setCullBackFaces(j["cull"].get<bool>());
    else
      log_.warning(where + ": /cull: expected true or false");
  }
  if (j.contains("depthTest")) {
    if (j["depthTest"].is_boolean())
      m->setDepthTest(j["depthTest"].get<bool>());
    else
      log_.warning(where + ": /depthTest: expected true or false");
  }
  if (j.contains("depthOffset")) {
    if (auto f = floatFromJson(j["depthOffset"]))
      m->setDepthOffset(*f);
    else
      log_.warning(where + ": /depthOffset: expected a number of depth steps");
  }
  const auto& props = j.contains("properties") ? j["properties"] : nlohmann::json::object();
  if (!props.is_object()) {
    log_.warning(where + ": /properties: expected an object of name: value");
    return m;
  }
  const ShaderRef& sh = m->shader();
  for (const auto& [key, value] : props.items()) {
    // Null when the shader does not declare the property; the form of the JSON value then decides
    // how it is stored.
    const ShaderProperty* decl = sh ? sh->find(key) : nullptr;
    const std::string at = where + ": /properties/" + key;
    if (sh && !sh->placeholder && !decl)
      log_.warningOnce("material-prop:" + sh->name + ":" + key,
                       "shader '" + sh->name + "' has no property '" + key + "' (kept on material '" + name + "')");
    if (value.is_string()) {
      std::string ref = value.get<std::string>();
      // The prefix is 8 characters long and optional: "texture:ui/dot" and "ui/dot" name the same
      // file.
      if (ref.rfind("texture:", 0) == 0) ref = ref.substr(8);
      m->setTexture(key, texture(ref));
    } else if (auto f = floatFromJson(value); f && (!decl || decl->type == PropertyType::Float)) {
      // Only for Float or undeclared properties. A lone number for a declared Color or Vector goes
      // on to the next branch, which spreads it over all four components.
      m->setFloat(key, *f);
    } else if (auto v = vec4FromNumbers(value, !decl || decl->type == PropertyType::Color)) {
      // An undeclared array counts as a colour, so [1, 0, 0] gets alpha 1; for a declared Vector
      // the fourth component is 0.
      if (decl && decl->type == PropertyType::Vector)
        m->setVector(key, *v);
      else
        m->setColor(key, *v);
    } else {
      log_.warning(at + ": expected a number, 1 to 4 numbers or a texture path; skipped");
    }
  }
  return m;
}

// The caller must keep the returned reference, since the registry holds only a weak one. The
// material's final name can differ from the one asked for.
MaterialRef RenderAssets::createMaterial(std::string_view shaderName, std::string name) {
  auto m = std::make_shared<Material>(shader(shaderName), name.empty() ? std::string(shaderName) : std::move(name));
  registerMaterial(m);
  return m;
}

void RenderAssets::registerMaterial(const MaterialRef& m) {
  if (!m) return;
  std::string n = m->name();
  // A name is free if its holder is gone or is this very material, so registering twice does not
  // rename. Loaded file materials count as holders too.
  auto taken = [&](const std::string& candidate) {
    auto it = liveMaterials_.find(candidate);
    if (it != liveMaterials_.end()) {
      auto other = it->second.lock();
      if (other == m) return false;
      if (other) return true;
    }
    auto file = fileMaterials_.find(candidate);
    return file != fileMaterials_.end() && file->second != m;
  };
  if (taken(n)) {
    do {
      // Built from the original name each time, so suffixes do not pile up: "Lit" becomes "Lit
      // #2", or "Lit #3" if that is taken. The counter is shared by all names and does not go
      // back.
      n = m->name() + " #" + std::to_string(nextUnique_++);
    } while (taken(n));
    m->setName(n);
  }
  liveMaterials_[n] = m;
  // Drop entries of materials that are gone now and then: when the map has doubled
  // since the last sweep, so that each registration costs the same however many live.
  if (liveMaterials_.size() >= sweepAt_) {
    std::erase_if(liveMaterials_, [](const auto& kv) { return kv.second.expired(); });
    // With 200 left after a sweep the next comes at 400 entries; with 10 left, at the minimum of
    // 256.
    sweepAt_ = std::max<size_t>(256, 2 * liveMaterials_.size());
  }
}

// ---------------------------------------------------------------- textures

TextureRef RenderAssets::texture(std::string_view path) {
  // The key is the path as written, so "a" and "a.png" are loaded and held separately.
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  const std::string p(path);
  TextureRef t;
  auto file = safePath("", p, ".png");
  std::string err;
  auto img = file ? loadImageFile(*file, &err) : std::nullopt;
  if (!img) {
    log_.warning("texture '" + p + "' cannot be loaded (" + (file ? err : std::string("bad path")) +
                 "); drawing magenta instead");
    t = placeholderTexture_;
  } else {
    t = std::make_shared<Texture>(std::move(*img), p);
  }
  textures_.emplace(p, t);
  return t;
}

// ---------------------------------------------------------------- meshes

MeshRef RenderAssets::mesh(std::string_view name) {
  // Looked up before the primitives, so a mesh added under a primitive's name replaces it.
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
  MeshRef m;
  if (auto prim = primitiveFromName(name)) {
    // Primitives are shared under their canonical name as well.
    const std::string canonical = lower(name) == "cube" ? "box" : lower(name) == "kegel" ? "cone" : lower(name);
    // "Cube" and "box" end up sharing one mesh, whichever is asked for first.
    if (auto it = meshes_.find(canonical); it != meshes_.end())
      m = it->second;
    else
      m = meshes_.emplace(canonical, makePrimitive(*prim)).first->second;
  } else {
    log_.warning("mesh '" + std::string(name) + "' not found; drawing a magenta box instead");
    // The render service recognises this mesh by its address and then ignores the renderer's own
    // materials.
    m = placeholderMesh_;
  }
  // Does nothing if the name is already the canonical one; otherwise the spelling used becomes a
  // further key to the same mesh.
  meshes_.emplace(std::string(name), m);
  return m;
}

}  // namespace fp
