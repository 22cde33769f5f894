/*
 * Builds GL programs from shaders on first use and keeps them by shader address, plain ones in
 * programs_ and instanced variants in instanced_. program() falls back to the placeholder when a
 * shader fails, while instanced() returns null and leaves the caller to draw one by one. Both go
 * through link(), which looks up uniforms, fixes texture units and finds the material block's
 * layout. init() must succeed first, since the fallback depends on the placeholder.
 */
#include "platform/render/gl_program_cache.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_state_cache.h"
#include "platform/render/renderer.h"
#include "platform/render/weak_owners.h"

namespace fp {

namespace {

constexpr int kMaxInstances = 128;

// Sources with `defines` placed after their #version line.
std::string withDefines(const std::string& source, const std::string& defines) {
  if (defines.empty()) return source;
  const size_t eol = source.find('\n');
  // GLSL wants #version ahead of any other code, so defines cannot go in front of it. It is
  // recognised only as the very first text of the source.
  if (source.rfind("#version", 0) != 0 || eol == std::string::npos) return defines + source;
  return source.substr(0, eol + 1) + defines + source.substr(eol + 1);
}

std::shared_ptr<Shader> makeBuiltin(const char* name, const char* vs, const char* fs) {
  auto s = std::make_shared<Shader>();
  s->name = name;
  s->vertexSource = vs;
  s->fragmentSource = fs;
  return s;
}

}  // namespace

bool GlProgramCache::init(std::string* error) {
  placeholderShader_ = makeBuiltin("Placeholder", builtin::kPlaceholderVertex, builtin::kPlaceholderFragment);
  placeholderShader_->placeholder = true;
  shadowShader_ = makeBuiltin("ShadowDepth", builtin::kShadowVertex, builtin::kShadowFragment);
  uiShader_ = makeBuiltin("UI", builtin::kUiVertex, builtin::kUiFragment);
  copyShader_ = makeBuiltin("Copy", builtin::kCopyVertex, builtin::kCopyFragment);
  copyShader_->properties.push_back(ShaderProperty{"_MainTex", PropertyType::Texture, "_MainTex"});
  for (auto* s : {placeholderShader_.get(), shadowShader_.get(), uiShader_.get(), copyShader_.get()}) {
    std::string why;
    // A trial build whose result is dropped at once; program() builds the one in use later. It
    // brings a broken built-in shader to light at startup.
    auto p = gl::buildProgram(s->vertexSource, s->fragmentSource, &why);
    if (!p) {
      if (error) *error = "built-in shader " + s->name + ": " + why;
      return false;
    }
  }
  return true;
}

bool GlProgramCache::link(GlProgram& p, const Shader& shader, const std::string& defines, std::string* why) {
  p.program = gl::buildProgram(withDefines(shader.vertexSource, defines), withDefines(shader.fragmentSource, defines), why);
  if (!p.program) return false;
  const GLuint id = p.program.get();
  auto loc = [id](const char* n) { return glGetUniformLocation(id, n); };
  p.model = loc("fp_Model");
  p.viewProj = loc("fp_ViewProj");
  p.normal = loc("fp_NormalMatrix");
  p.eye = loc("fp_Eye");
  p.forward = loc("fp_ViewForward");
  p.ortho = loc("fp_Orthographic");
  p.lightDir = loc("fp_LightDir");
  p.lightColor = loc("fp_LightColor");
  p.ambient = loc("fp_Ambient");
  p.shadowMatrix = loc("fp_ShadowMatrix");
  p.shadowMap = loc("fp_ShadowMap");
  p.shadowOn = loc("fp_ShadowOn");
  p.shadowStrength = loc("fp_ShadowStrength");
  p.texture = loc("fp_Texture");
  p.alphaTexture = loc("fp_AlphaTexture");
  p.clip = loc("fp_Clip");
  glUseProgram(id);
  // glUniform1i below needs the program current. It was bound directly, so the state cache is
  // told, or it could later skip a bind that is needed.
  state_.programUsed(id);
  // Sampler units are stored in the program, so setting them once after linking is enough.
  if (p.shadowMap >= 0) glUniform1i(p.shadowMap, kShadowUnit);
  if (p.texture >= 0) glUniform1i(p.texture, 0);
  GLint unit = 0;
  for (const auto& prop : shader.properties) {
    GlPropertySlot u;
    u.type = prop.type;
    u.location = loc((prop.uniform.empty() ? prop.name : prop.uniform).c_str());
    if (prop.type == PropertyType::Texture) {
      if (unit < kMaxMaterialTextures) {
        // Units are handed out in property order, also to textures the program does not use. Those
        // beyond kMaxMaterialTextures get none and cause a warning.
        u.unit = unit++;
        if (u.location >= 0) glUniform1i(u.location, u.unit);
      } else {
        log_.warningOnce("shader-units:" + shader.name, "shader '" + shader.name + "' has more textures than units");
      }
    }
    // Pushed for every property, textures without a unit included, so that props[i] belongs to
    // shader.properties[i]; the block lookup below relies on it.
    p.props.push_back(u);
  }
  const GLuint block = glGetUniformBlockIndex(id, "Material");
  if (block != GL_INVALID_INDEX) {
    glUniformBlockBinding(id, block, kMaterialBinding);
    glGetActiveUniformBlockiv(id, block, GL_UNIFORM_BLOCK_DATA_SIZE, &p.blockSize);
    for (size_t i = 0; i < shader.properties.size(); ++i) {
      const auto& prop = shader.properties[i];
      if (prop.type == PropertyType::Texture) continue;
      const std::string n = prop.uniform.empty() ? prop.name : prop.uniform;
      // A plain member of the block, or a member of its MaterialData struct.
      for (const std::string& candidate : {n, "fp_material." + n}) {
        const char* names[1] = {candidate.c_str()};
        GLuint index = GL_INVALID_INDEX;
        glGetUniformIndices(id, 1, names, &index);
        if (index == GL_INVALID_INDEX) continue;
        GLint inBlock = -1, offset = -1;
        glGetActiveUniformsiv(id, 1, &index, GL_UNIFORM_BLOCK_INDEX, &inBlock);
        glGetActiveUniformsiv(id, 1, &index, GL_UNIFORM_OFFSET, &offset);
        // A uniform outside the block reports block -1 and keeps its location; a member of the
        // block is reached by its byte offset instead.
        if (inBlock == static_cast<GLint>(block)) {
          p.props[i].offset = offset;
          p.props[i].location = -1;
        }
        break;
      }
    }
  }
  const GLuint instances = glGetUniformBlockIndex(id, "Instances");
  if (instances != GL_INVALID_INDEX) glUniformBlockBinding(id, instances, kInstanceBinding);
  // NaN is unequal to every value, so no real value can match the remembered one before the first
  // upload.
  p.last.assign(p.props.size(), Vec4(std::numeric_limits<float>::quiet_NaN()));
  return true;
}

GlProgram& GlProgramCache::program(const Shader* shader, const std::shared_ptr<const Shader>& owner) {
  GlProgram& p = programs_[shader];
  if (p.program || p.failed) {
    // The key is a bare address, which a new shader may get after an old one is freed. A different
    // owner reveals that, and both the program and its instanced variant are dropped and built
    // anew.
    if (owner && !sameOwner(p.owner, owner)) {
      p = GlProgram{};
      instanced_.erase(shader);
    } else {
      // Asking for the placeholder calls this method again, which ends only if the placeholder
      // itself links.
      return p.failed ? program(placeholderShader_.get(), placeholderShader_) : p;
    }
  }
  p.owner = owner;
  std::string why;
  if (!link(p, *shader, "", &why)) {
    // The failed entry stays in the map, so the shader is not compiled, counted and logged again
    // on each draw.
    p.failed = true;
    ++stats_.shaderFailures;
    log_.warning("shader '" + shader->name + "' does not compile, drawing magenta instead: " + why);
    return program(placeholderShader_.get(), placeholderShader_);
  }
  return p;
}

// A shader not yet requested counts as not failed, so ask after program() has been called for it.
bool GlProgramCache::failed(const Shader* shader) const {
  const auto it = programs_.find(shader);
  return it != programs_.end() && it->second.failed;
}

GlProgram* GlProgramCache::instanced(const Shader* shader, const GlProgram& plain) {
  auto it = instanced_.find(shader);
  if (it == instanced_.end()) {
    GlProgram& p = instanced_[shader];
    p.owner = plain.owner;
    const bool offered = shader->vertexSource.find("FP_INSTANCED") != std::string::npos;
    // The shadow shader takes no material values, so for it alone a stride of 0 is accepted below.
    const GLint stride = shader == shadowShader_.get() ? 0 : plain.blockSize;
    GLint maxBlock = 16384;
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &maxBlock);
    // Instances block: two mat4 per object; Material block: one MaterialData each.
    const int perObject = std::max<int>(stride, 2 * static_cast<int>(sizeof(Mat4)));
    // The larger of the two records sets the limit. With 16384-byte blocks, a stride of 256 gives
    // 64 instances; a stride of 48 counts as 128 bytes and gives 128.
    p.capacity = std::min(kMaxInstances, maxBlock / std::max(perObject, 1));
    p.stride = stride;
    std::string why;
    const std::string defines =
        "#define FP_INSTANCED 1\n#define FP_MAX_INSTANCES " + std::to_string(p.capacity) + "\n";
    // link() comes last, so a variant refused by the earlier tests costs no compile and leaves the
    // message empty, which keeps the warning to real build errors.
    if (!offered || p.capacity < 2 || (stride == 0 && shader != shadowShader_.get()) ||
        !link(p, *shader, defines, &why)) {
      if (offered && !why.empty())
        log_.warningOnce("instanced:" + shader->name, "shader '" + shader->name + "' has no working instanced variant: " + why);
      // Remembered like a success, so later calls return null without trying again.
      p.failed = true;
    }
    it = instanced_.find(shader);
  }
  return it->second.failed ? nullptr : &it->second;
}

// Erasing an entry deletes its GL program, so the context must be current, and pointers from
// program() or instanced() should not be kept across this call.
void GlProgramCache::sweep() {
  eraseGone(instanced_);
  eraseGone(programs_);
}

}  // namespace fp
