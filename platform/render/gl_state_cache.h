// GlStateCache: the GL state the renderer changes between draws (the program in use,
// the texture on each unit, blending, culling, depth writes, the buffer on the material
// block's binding), remembered so that a call which would change nothing is not made.
// It owns no GL objects. The GL renderer owns it and forgets everything at the start of
// each frame; code that changes this state directly (linking, uploads) tells it. Main
// thread only, with the renderer's context current.
#pragma once

#include <epoxy/gl.h>

#include <array>

#include "platform/render/material.h"

namespace fp {

// Texture units: 0 .. kMaxMaterialTextures - 1 for material textures, then the shadow
// map, then one unit that textures are bound to while they are uploaded (never sampled).
inline constexpr int kMaxMaterialTextures = 14;
inline constexpr GLint kShadowUnit = 14;
inline constexpr GLint kUploadUnit = 15;

// Uniform-buffer bindings. Material values live in a uniform block ("Material", std140)
// when the shader declares one: switching materials then binds another buffer instead
// of re-sending uniforms, which costs a copy of every fragment constant per draw on some
// drivers. Instanced draws read their matrices from the "Instances" block.
inline constexpr GLuint kMaterialBinding = 0;
inline constexpr GLuint kInstanceBinding = 1;

class GlStateCache {
 public:
  // Nothing is known any more (a new frame: others may have used the context).
  void reset() {
    bound_.fill(0);
    usedProgram_ = 0;
    blendState_ = cullState_ = depthWriteState_ = depthAlwaysState_ = -1;
    depthOffset_ = kUnknownOffset;
    boundBlock_ = 0;
  }

  void useProgram(GLuint id) {
    if (usedProgram_ == id) return;
    glUseProgram(id);
    usedProgram_ = id;
  }
  // `id` was made current with glUseProgram directly.
  void programUsed(GLuint id) { usedProgram_ = id; }

  void bindTexture(GLint unit, GLuint id) {
    if (unit < 0 || unit >= static_cast<GLint>(bound_.size())) return;
    if (bound_[static_cast<size_t>(unit)] == id) return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, id);
    bound_[static_cast<size_t>(unit)] = id;
  }
  // Binds `id` on the upload unit and leaves that unit active, for glTexImage2D and the like.
  void bindForUpload(GLuint id) {
    glActiveTexture(GL_TEXTURE0 + kUploadUnit);
    bound_[kUploadUnit] = 0;
    glBindTexture(GL_TEXTURE_2D, id);
  }

  void setBlend(BlendMode b) {
    const int s = static_cast<int>(b);
    if (blendState_ == s) return;
    blendState_ = s;
    if (b == BlendMode::Opaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      if (b == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
  }
  void setCull(bool on) {
    if (cullState_ == static_cast<int>(on)) return;
    cullState_ = on;
    if (on)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
  }
  void setDepthWrite(bool on) {
    if (depthWriteState_ == static_cast<int>(on)) return;
    depthWriteState_ = on;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
  }

  // Depth test that always passes (true) or the usual nearer-or-equal (false).
  void setDepthAlways(bool on) {
    if (depthAlwaysState_ == static_cast<int>(on)) return;
    depthAlwaysState_ = on;
    glDepthFunc(on ? GL_ALWAYS : GL_LEQUAL);
  }
  // Surfaces pulled towards the viewer by `steps` depth steps (0: not at all).
  void setDepthOffset(float steps) {
    if (depthOffset_ == steps) return;
    depthOffset_ = steps;
    if (steps == 0) {
      glDisable(GL_POLYGON_OFFSET_FILL);
    } else {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -steps);
    }
  }
  // The offset was set with GL directly (the shadow pass).
  void forgetDepthOffset() { depthOffset_ = kUnknownOffset; }

  void bindMaterialBlock(GLuint buffer) {
    if (boundBlock_ == buffer) return;
    glBindBufferBase(GL_UNIFORM_BUFFER, kMaterialBinding, buffer);
    boundBlock_ = buffer;
  }
  // A buffer's contents were replaced: bind it again even if it is the bound one.
  void forgetMaterialBlock() { boundBlock_ = 0; }

 private:
  std::array<GLuint, 16> bound_{};
  GLuint usedProgram_ = 0;
  static constexpr float kUnknownOffset = -1e30f;
  int blendState_ = -1, cullState_ = -1, depthWriteState_ = -1, depthAlwaysState_ = -1;
  float depthOffset_ = kUnknownOffset;
  GLuint boundBlock_ = 0;
};

}  // namespace fp
