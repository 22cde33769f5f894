// GlUniforms: sends what a program reads to it: the view's engine uniforms (once per
// program and view), a material's values (as uniforms, skipping unchanged ones, or as
// its "Material" block, packed in the program's layout and kept on the GPU until the
// material changes) and its textures. Owns no GL objects of its own (material blocks
// live in the resource cache's entries); owned by the GL renderer and used by its draws;
// main thread only, with the renderer's context current.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl_objects.h"
#include "platform/render/image.h"

namespace fp {

class GlResourceCache;
class GlStateCache;
struct GlMaterial;
struct GlProgram;
struct Shader;
struct ViewDesc;

class GlUniforms {
 public:
  GlUniforms(GlStateCache& state, GlResourceCache& resources) : state_(state), resources_(resources) {}

  // A new view (or pass) begins: every program takes the view uniforms afresh.
  void beginView() { ++viewSerial_; }
  // The view's uniforms, unless `p` has them for this view already.
  void uploadView(GlProgram& p, const ViewDesc& v, const Mat4& viewProj);
  // The material's plain uniforms and textures. A texture that is `drawing` (the
  // target) samples `substitute` (or black); `mainTexOverride` replaces "_MainTex".
  void uploadMaterial(GlProgram& p, const GlMaterial& mg, const Shader& shader, const Texture* drawing,
                      GLuint substitute, const TextureRef* mainTexOverride);
  // fp_ShadowOn, unless it has that value already.
  void setShadowOn(GlProgram& p, bool on);

  // The material's block in `p`'s layout, packed and uploaded when stale.
  void refreshBlock(const GlProgram& p, GlMaterial& mg);
  // Uploads `bytes` into `buffer` and binds it as the material block.
  void bindBlockBytes(gl::Buffer& buffer, const std::vector<uint8_t>& bytes);

  // Fills `data` with the material's values in the program's block layout.
  static void packBlock(const GlProgram& p, const GlMaterial& mg, std::vector<uint8_t>& data);
  // Replaces a uniform buffer's contents (making the buffer when there is none).
  static void upload(gl::Buffer& buffer, const void* data, size_t size);

 private:
  GlStateCache& state_;
  GlResourceCache& resources_;
  uint64_t viewSerial_ = 0;
};

}  // namespace fp
