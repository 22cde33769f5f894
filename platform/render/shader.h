// Shader: a GPU program by name (GLSL 3.30 sources) with the named properties its
// materials offer, each with a type and default. Loaded from content/shaders by
// RenderAssets and shared, immutable, by every material that uses it.
//
// Besides its properties a program may read the engine's own uniforms, all prefixed
// "fp_" (matrices, eye, light, shadow map); see gl_renderer.h for the list.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace fp {

enum class PropertyType { Float, Color, Vector, Texture };

// Default of a texture property when none is set.
enum class TextureDefault { White, Black, Clear };

struct ShaderProperty {
  std::string name;     // the name materials set it by
  PropertyType type = PropertyType::Float;
  std::string uniform;  // the GLSL uniform it feeds (usually the same name)
  float defaultFloat = 0;
  Vec4 defaultVector{0, 0, 0, 0};
  TextureDefault defaultTexture = TextureDefault::White;
};

struct Shader {
  std::string name;
  std::string vertexSource;
  std::string fragmentSource;
  std::vector<ShaderProperty> properties;
  // The built-in magenta stand-in for a missing or broken shader.
  bool placeholder = false;

  const ShaderProperty* find(std::string_view property) const {
    for (const auto& p : properties)
      if (p.name == property) return &p;
    return nullptr;
  }
};

using ShaderRef = std::shared_ptr<const Shader>;

const char* propertyTypeName(PropertyType t);

}  // namespace fp
