// GlResourceCache: the GL copies of meshes (vertex arrays), textures (and the
// framebuffers of render targets) and of materials' resolved values, made on first use
// and renewed when their source's version changes. Entries are keyed by the source's
// address and hold it weakly: an entry whose source has gone is replaced when the
// address comes back, and dropped by sweep(). The cache owns every GL object it made,
// and the 1 x 1 white, black and clear textures that stand in for unset texture
// properties. Owned by the GL renderer; main thread only, with its context current.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/gl_objects.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace fp {

class GlStateCache;
class Log;

struct GlMesh {
  std::weak_ptr<const Mesh> owner;
  uint64_t version = std::numeric_limits<uint64_t>::max();
  gl::VertexArray vao;
  gl::Buffer vbo, ibo;
  GLsizei count = 0;  // indices to draw; 0 for a mesh that cannot be drawn
};

struct GlTexture {
  std::weak_ptr<const Texture> owner;
  uint64_t version = 0;
  gl::Texture tex;
  int w = 0, h = 0;
  // render targets
  gl::Framebuffer fbo;
  gl::Renderbuffer depth;
};

struct GlMaterial {
  std::weak_ptr<const Material> owner;
  uint64_t version = 0;
  const Shader* shader = nullptr;
  std::vector<PropertyValue> values;  // one per shader property
  gl::Buffer block;                   // the material block's contents
  std::vector<uint8_t> bytes;         // the same, on the CPU (copied into instanced draws)
  const void* blockLayout = nullptr;  // the program whose layout `block` follows
  uint64_t blockVersion = 0;
};

class GlResourceCache {
 public:
  GlResourceCache(GlStateCache& state, Log& log) : state_(state), log_(log) {}

  // Makes the stand-in textures.
  void init();

  // Uploaded and current; a mesh whose indices point past its vertices gets count 0.
  GlMesh& mesh(const Mesh* mesh);
  // Uploaded and current; a render target gets its framebuffer (cleared when new).
  GlTexture& texture(const TextureRef& t);
  // The material's values for `shader`'s properties.
  GlMaterial& material(const Material* m, const Shader* shader);

  // A new w x h RGBA8 texture to draw into (linear filtering, edges clamped).
  gl::Texture makeColorTexture(int w, int h);

  GLuint white() const { return white_.get(); }
  GLuint defaultTexture(const ShaderProperty& p) const;
  // The GL texture to sample for `t` (`fallback` when unset); a texture that is being
  // drawn into reads as `substitute`, or black.
  GLuint sampleId(const TextureRef& t, GLuint fallback, const Texture* drawing, GLuint substitute);

  // Drops the entries whose sources have gone.
  void sweep();

 private:
  void createTarget(GlTexture& g, int w, int h);

  GlStateCache& state_;
  Log& log_;
  gl::Texture white_, black_, clear_;
  std::unordered_map<const void*, GlMesh> meshes_;
  std::unordered_map<const void*, GlTexture> textures_;
  std::unordered_map<const void*, GlMaterial> materials_;
};

}  // namespace fp
