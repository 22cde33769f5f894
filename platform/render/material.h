// Material: a shader plus named property values (floats, colours, vectors, textures).
//
// Materials are shared by reference (MaterialRef); a renderer that needs its own values
// makes a copy with clone() (see RendererComponent::material()). Properties the shader
// does not declare are kept as set, so reading them back works; the render service logs
// each such name once. A type mismatch is kept too and reads back as the default.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/image.h"
#include "platform/render/shader.h"

namespace fp {

struct PropertyValue {
  PropertyType type = PropertyType::Float;
  float f = 0;
  Vec4 v{0, 0, 0, 0};
  TextureRef texture;
};

enum class BlendMode { Opaque, Transparent, Additive };

class Material;
using MaterialRef = std::shared_ptr<Material>;

class Material : public std::enable_shared_from_this<Material> {
 public:
  // A null shader accepts every property (materials made without a render service).
  explicit Material(ShaderRef shader, std::string name = {});

  // A copy with the same shader, values and blending ("<name> (Instance)" by default).
  MaterialRef clone(std::string name = {}) const;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const ShaderRef& shader() const { return shader_; }
  void setShader(ShaderRef s);

  void setFloat(std::string_view name, float value);
  void setColor(std::string_view name, const Color& value);
  void setVector(std::string_view name, const Vec4& value);
  void setTexture(std::string_view name, TextureRef texture);
  // The set value, else the shader's default, else zero (textures: nullptr).
  float getFloat(std::string_view name) const;
  Color getColor(std::string_view name) const;
  Vec4 getVector(std::string_view name) const;
  TextureRef getTexture(std::string_view name) const;
  // Declared by the shader or set on this material.
  bool hasProperty(std::string_view name) const;
  // Declared by the shader (every name when there is no shader).
  bool declares(std::string_view name) const;
  // Names set here that the shader does not declare.
  std::vector<std::string> unknownProperties() const;
  // Set values by name (the shader's defaults are not listed).
  const std::map<std::string, PropertyValue, std::less<>>& values() const { return values_; }
  // The value the shader should see for one of its properties (set value when its type
  // fits the declaration, else the declared default).
  PropertyValue effective(const ShaderProperty& p) const;

  BlendMode blend() const { return blend_; }
  void setBlend(BlendMode b);
  bool transparent() const { return blend_ != BlendMode::Opaque; }
  // Draw order within a camera: below 2500 opaque, from 2500 sorted back to front.
  int renderQueue() const { return renderQueue_; }
  void setRenderQueue(int q);
  // Two-sided materials (quads seen from both sides, lines) turn culling off.
  bool cullBackFaces() const { return cullBackFaces_; }
  void setCullBackFaces(bool on);
  // False: drawn over whatever is in front (signs that must never sink into the scene).
  bool depthTest() const { return depthTest_; }
  void setDepthTest(bool on);
  // Pulls the surfaces towards the viewer by this many depth steps, so lines drawn on a
  // face (a circle on a cylinder's top) win over the face instead of fighting with it.
  float depthOffset() const { return depthOffset_; }
  void setDepthOffset(float steps);

  // Grows with every change; the renderer refreshes what it caches from it.
  uint64_t version() const { return version_; }
  // True the first time `checker` (a render service) asks since the shader or the set
  // of property names changed, so it looks for unknown properties once per such change
  // rather than once per draw (new values for known names do not count).
  bool firstCheckOfNames(const void* checker) const {
    if (checker_ == checker && checkedNames_ == namesVersion_) return false;
    checker_ = checker;
    checkedNames_ = namesVersion_;
    return true;
  }

 private:
  void set(std::string_view name, PropertyValue v);
  const PropertyValue* lookup(std::string_view name, PropertyType type) const;

  ShaderRef shader_;
  std::string name_;
  std::map<std::string, PropertyValue, std::less<>> values_;
  BlendMode blend_ = BlendMode::Opaque;
  int renderQueue_ = 2000;
  bool cullBackFaces_ = true;
  bool depthTest_ = true;
  float depthOffset_ = 0;
  uint64_t version_ = 1;
  uint64_t namesVersion_ = 1;  // the shader or the names in values_ changed
  mutable const void* checker_ = nullptr;
  mutable uint64_t checkedNames_ = 0;
};

}  // namespace fp
