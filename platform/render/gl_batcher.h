// GlBatcher: submits a sorted draw list. Runs of items with the same mesh, shader,
// textures and states are drawn with one instanced call, their matrices and material
// values in uniform blocks; the rest are drawn one by one. Opaque items may be gathered
// from a little further on (their order only matters for early depth rejection),
// transparent ones only with their direct neighbours. Owns the instance buffers; the
// programs, meshes and materials come from the caches. Owned by the GL renderer and
// called inside a view or the shadow pass, target bound; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl_objects.h"

namespace fp {

class GlProgramCache;
class GlResourceCache;
class GlStateCache;
class GlUniforms;
class Material;
struct DrawItem;
struct GlProgram;
struct RenderStats;
struct Shader;
struct ViewDesc;

class GlBatcher {
 public:
  // Draw calls are counted into `stats`.
  GlBatcher(GlStateCache& state, GlResourceCache& resources, GlProgramCache& programs, GlUniforms& uniforms,
            RenderStats& stats)
      : state_(state), resources_(resources), programs_(programs), uniforms_(uniforms), stats_(stats) {}

  // Draws `items` in their order as far as batching allows; `shadowPass` draws depth
  // only with the shadow shader.
  void drawList(const std::vector<DrawItem>& items, const ViewDesc& view, const Mat4& viewProj, bool shadowPass);

 private:
  struct BatchInfo {
    const Shader* shader = nullptr;
    GlProgram* plain = nullptr;
    GlProgram* inst = nullptr;  // nullptr: the item is drawn on its own
  };

  BatchInfo batchInfo(const DrawItem& item, bool shadowPass);
  bool sameBatch(const DrawItem& a, const DrawItem& b, bool shadowPass, const Shader* shader);
  void drawItem(const DrawItem& item, const ViewDesc& view, const Mat4& viewProj, bool shadowPass);
  void drawBatch(const std::vector<DrawItem>& items, const std::vector<size_t>& batch, const BatchInfo& b,
                 const ViewDesc& view, const Mat4& viewProj, bool shadowPass);
  void applyStates(const Material& m);

  GlStateCache& state_;
  GlResourceCache& resources_;
  GlProgramCache& programs_;
  GlUniforms& uniforms_;
  RenderStats& stats_;
  gl::Buffer instanceBlock_, batchMaterials_;
  std::vector<Mat4> instanceData_;
  std::vector<uint8_t> instanceBytes_, materialBytes_;
  std::vector<char> drawn_;
};

}  // namespace fp
