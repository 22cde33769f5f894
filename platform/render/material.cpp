/*
 * Keeps property values by name next to a shader and the draw state. The typed setters funnel into
 * set(), and reads go through lookup(), which treats a stored value of an unfitting type as not
 * set, so the shader's default or zero is returned instead. version_ grows with every setter here,
 * while namesVersion_ grows only with a new shader or a new name, which is what
 * firstCheckOfNames() compares.
 */
#include "platform/render/material.h"

#include <cmath>

namespace fp {

const char* propertyTypeName(PropertyType t) {
  switch (t) {
    case PropertyType::Float: return "float";
    case PropertyType::Color: return "colour";
    case PropertyType::Vector: return "vector";
    case PropertyType::Texture: return "texture";
  }
  return "?";
}

namespace {
// Colours and vectors are both four floats and interchangeable.
bool fits(PropertyType declared, PropertyType given) {
  if (declared == given) return true;
  auto vec4 = [](PropertyType t) { return t == PropertyType::Color || t == PropertyType::Vector; };
  return vec4(declared) && vec4(given);
}

PropertyValue defaultOf(const ShaderProperty& p) {
  PropertyValue v;
  v.type = p.type;
  // The texture handle is left null, so effective() gives a null texture for a texture property
  // that was never set.
  v.f = p.defaultFloat;
  v.v = p.defaultVector;
  return v;
}
}  // namespace

Material::Material(ShaderRef shader, std::string name) : shader_(std::move(shader)), name_(std::move(name)) {}

MaterialRef Material::clone(std::string name) const {
  auto m = std::make_shared<Material>(shader_, name.empty() ? name_ + " (Instance)" : std::move(name));
  // Values are copied, so later sets on either material do not show on the other, though texture
  // handles still point at the same textures. The counters are not copied: the clone starts at
  // version 1 and its names are checked afresh.
  m->values_ = values_;
  m->blend_ = blend_;
  m->renderQueue_ = renderQueue_;
  m->cullBackFaces_ = cullBackFaces_;
  m->depthTest_ = depthTest_;
  m->depthOffset_ = depthOffset_;
  return m;
}

void Material::setShader(ShaderRef s) {
  // values_ stays as it is, so a name the old shader did not declare takes effect if the new one
  // does.
  shader_ = std::move(s);
  ++version_;
  ++namesVersion_;
}

void Material::set(std::string_view name, PropertyValue v) {
  auto it = values_.find(name);
  if (it == values_.end()) {
    values_.emplace(std::string(name), std::move(v));
    // Overwriting a known name, even with another type, leaves namesVersion_ alone.
    ++namesVersion_;
  } else
    it->second = std::move(v);
  ++version_;
}

void Material::setFloat(std::string_view name, float value) {
  PropertyValue v;
  v.type = PropertyType::Float;
  v.f = value;
  set(name, std::move(v));
}

void Material::setColor(std::string_view name, const Color& value) {
  PropertyValue v;
  v.type = PropertyType::Color;
  v.v = value;
  set(name, std::move(v));
}

void Material::setVector(std::string_view name, const Vec4& value) {
  PropertyValue v;
  v.type = PropertyType::Vector;
  v.v = value;
  set(name, std::move(v));
}

void Material::setTexture(std::string_view name, TextureRef texture) {
  PropertyValue v;
  v.type = PropertyType::Texture;
  v.texture = std::move(texture);
  set(name, std::move(v));
}

const PropertyValue* Material::lookup(std::string_view name, PropertyType type) const {
  auto it = values_.find(name);
  if (it == values_.end() || !fits(type, it->second.type)) return nullptr;
  return &it->second;
}

float Material::getFloat(std::string_view name) const {
  if (auto* v = lookup(name, PropertyType::Float)) return v->f;
  if (shader_)
    if (auto* p = shader_->find(name); p && p->type == PropertyType::Float) return p->defaultFloat;
  // Also reached when the shader declares the name with another type.
  return 0;
}

Color Material::getColor(std::string_view name) const { return getVector(name); }

Vec4 Material::getVector(std::string_view name) const {
  if (auto* v = lookup(name, PropertyType::Vector)) return v->v;
  if (shader_)
    if (auto* p = shader_->find(name); p && fits(PropertyType::Vector, p->type)) return p->defaultVector;
  return {0, 0, 0, 0};
}

TextureRef Material::getTexture(std::string_view name) const {
  if (auto* v = lookup(name, PropertyType::Texture)) return v->texture;
  return nullptr;
}

bool Material::hasProperty(std::string_view name) const { return values_.count(name) > 0 || declares(name); }

bool Material::declares(std::string_view name) const { return !shader_ || shader_->find(name) != nullptr; }

std::vector<std::string> Material::unknownProperties() const {
  std::vector<std::string> out;
  if (!shader_) return out;
  for (const auto& [n, v] : values_)
    if (!shader_->find(n)) out.push_back(n);
  return out;
}

PropertyValue Material::effective(const ShaderProperty& p) const {
  // A fitting value keeps its own type: a colour set for a vector property comes back marked
  // Color.
  if (auto* v = lookup(p.name, p.type)) return *v;
  return defaultOf(p);
}

void Material::setBlend(BlendMode b) {
  blend_ = b;
  // The queue moves only if it is on the wrong side of 2500: going Transparent, 2000 becomes 3000
  // but 2800 stays; going Opaque, 2800 becomes 2000. A custom queue across that border must
  // therefore be set after the blend mode.
  if (b != BlendMode::Opaque && renderQueue_ < 2500) renderQueue_ = 3000;
  if (b == BlendMode::Opaque && renderQueue_ >= 2500) renderQueue_ = 2000;
  ++version_;
}

void Material::setRenderQueue(int q) {
  renderQueue_ = q;
  ++version_;
}

void Material::setCullBackFaces(bool on) {
  cullBackFaces_ = on;
  ++version_;
}

void Material::setDepthTest(bool on) {
  depthTest_ = on;
  ++version_;
}

void Material::setDepthOffset(float steps) {
  // NaN and infinity become no offset.
  depthOffset_ = std::isfinite(steps) ? steps : 0;
  ++version_;
}

}  // namespace fp
