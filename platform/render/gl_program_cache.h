// GlProgramCache: the linked GL program of each shader, and of each shader's instanced
// variant (sources that test FP_INSTANCED), with the locations of the engine uniforms
// and of every property (a uniform, a texture unit, or an offset in the "Material"
// block). A shader that does not compile is reported once and drawn with the magenta
// placeholder. It also holds the built-in shaders (placeholder, shadow depth, UI, copy).
// Entries are keyed by the shader's address and hold it weakly; sweep() drops those
// whose shader has gone. Owns every program; owned by the GL renderer; main thread
// only, with its context current.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl_objects.h"
#include "platform/render/shader.h"

namespace fp {

class GlStateCache;
class Log;
struct RenderStats;

struct GlPropertySlot {
  GLint location = -1;
  GLint unit = -1;    // textures
  GLint offset = -1;  // byte offset inside the "Material" uniform block
  PropertyType type = PropertyType::Float;
};

struct GlProgram {
  std::weak_ptr<const Shader> owner;
  gl::Program program;
  bool failed = false;
  GLint model = -1, viewProj = -1, normal = -1, eye = -1, forward = -1, ortho = -1;
  GLint lightDir = -1, lightColor = -1, ambient = -1, shadowMatrix = -1, shadowMap = -1, shadowOn = -1,
        shadowStrength = -1;
  GLint texture = -1, alphaTexture = -1, clip = -1;  // UI
  std::vector<GlPropertySlot> props;                 // one per shader property
  GLint blockSize = 0;  // 0: no material block
  int capacity = 0;     // instanced variants: objects per draw
  GLint stride = 0;     // instanced variants: bytes per object in the material block
  // What was last uploaded, so unchanged values are not sent again.
  std::vector<Vec4> last;
  uint64_t viewSerial = 0;
  float lastShadowOn = -1;
};

class GlProgramCache {
 public:
  // Shader failures are counted into `stats`.
  GlProgramCache(GlStateCache& state, Log& log, RenderStats& stats) : state_(state), log_(log), stats_(stats) {}

  // Makes the built-in shaders and checks that they compile.
  bool init(std::string* error);

  // The program of `shader`, linked on first use; `owner` (the shader's shared_ptr)
  // tells a new shader at a reused address from the old one. The placeholder's when
  // the shader does not compile.
  GlProgram& program(const Shader* shader, const std::shared_ptr<const Shader>& owner);
  // Whether `shader` failed to compile (its program() is the placeholder's).
  bool failed(const Shader* shader) const;
  // The instanced variant of a shader that offers one, else nullptr; `plain` is its program().
  GlProgram* instanced(const Shader* shader, const GlProgram& plain);

  const std::shared_ptr<Shader>& placeholderShader() const { return placeholderShader_; }
  const std::shared_ptr<Shader>& shadowShader() const { return shadowShader_; }
  const std::shared_ptr<Shader>& uiShader() const { return uiShader_; }
  const std::shared_ptr<Shader>& copyShader() const { return copyShader_; }

  // Drops the programs whose shaders have gone (the built-in ones stay: held here).
  void sweep();

 private:
  bool link(GlProgram& p, const Shader& shader, const std::string& defines, std::string* why);

  GlStateCache& state_;
  Log& log_;
  RenderStats& stats_;
  std::shared_ptr<Shader> placeholderShader_, shadowShader_, uiShader_, copyShader_;
  std::unordered_map<const void*, GlProgram> programs_;
  std::unordered_map<const void*, GlProgram> instanced_;  // instanced variants by shader
};

}  // namespace fp
