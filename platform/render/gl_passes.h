// GlPasses: the passes a frame is made of: a camera's view (with the shadow pass before
// it when its light casts shadows), UI canvases in the world or on the screen, blits of
// a material over a whole target, and clears. Each pass sets the GL state it needs and
// leaves the scissor test off. Owns the UI vertex buffers, the blit's quad and material
// block; targets come from GlRenderTargets, draw lists go to GlBatcher. Owned by the GL
// renderer; main thread only, with its context current.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl_objects.h"
#include "platform/render/image.h"

namespace fp {

class GlBatcher;
class GlProgramCache;
class GlRenderTargets;
class GlResourceCache;
class GlStateCache;
class GlUniforms;
class Log;
class Material;
class Mesh;
struct DrawItem;
struct RenderStats;
struct UiCanvasDraw;
struct ViewDesc;

struct GlPassDeps {
  GlStateCache& state;
  GlResourceCache& resources;
  GlProgramCache& programs;
  GlUniforms& uniforms;
  GlBatcher& batcher;
  GlRenderTargets& targets;
  Log& log;
  RenderStats& stats;  // views, UI batches and draw calls are counted here
};

class GlPasses {
 public:
  explicit GlPasses(const GlPassDeps& deps) : d_(deps) {}

  // Makes the UI vertex array and the blit quad.
  void init();
  void drawView(const ViewDesc& view, const std::vector<DrawItem>& items, const std::vector<DrawItem>& casters);
  void drawWorldCanvas(const ViewDesc& view, const UiCanvasDraw& canvas);
  void drawScreenCanvas(const UiCanvasDraw& canvas);
  void blit(const TextureRef& source, const Material& material, const TextureRef& target);
  void clearTarget(const TextureRef& target, const Color& color);
  // A render target drawn over the whole screen output (the headset's mirror).
  void showOnScreen(const TextureRef& source);
  // A render target copied (scaled) into a GL texture made elsewhere (a headset image).
  bool copyToTexture(const TextureRef& source, unsigned texture, int w, int h);
  // Its depth into a depth texture of the same size (24-bit, as render targets keep it).
  bool copyDepthToTexture(const TextureRef& source, unsigned texture, int w, int h);

 private:
  void drawQuad(const TextureRef& source, const Material& material, unsigned fbo, int w, int h, const Texture* target,
                unsigned substitute);
  void shadowPass(const ViewDesc& view, const std::vector<DrawItem>& casters);
  void drawCanvas(const UiCanvasDraw& canvas, const Mat4& viewProj, const Mat4& model);

  GlPassDeps d_;
  gl::VertexArray uiVao_;
  gl::Buffer uiVbo_, uiIbo_;
  gl::Buffer blitBlock_;
  gl::Framebuffer copyFbo_;
  std::shared_ptr<Mesh> blitQuad_;
};

}  // namespace fp
