// GlRenderer: the OpenGL 3.3 core back-end, the same code for a window and for the
// headless EGL context. The screen output is an offscreen framebuffer of the screen
// size, shown in the window at the end of the frame and read back for screenshots.
//
// Engine uniforms a material shader may read (besides its own properties):
//   fp_Model, fp_ViewProj (mat4), fp_NormalMatrix (mat3), fp_Eye, fp_ViewForward (vec3),
//   fp_Orthographic (float), fp_LightDir (vec3, the way light travels), fp_LightColor
//   (vec3, colour x intensity), fp_Ambient (vec3), fp_ShadowMatrix (mat4),
//   fp_ShadowMap (sampler2DShadow), fp_ShadowOn, fp_ShadowStrength (float).
// Owns its context and every GPU object; main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/render/gl_context.h"
#include "platform/render/renderer.h"
#include "platform/render/sdl_window.h"

namespace fp {

class Log;

class GlRenderer final : public Renderer {
 public:
  // nullptr and `error` when the context lacks OpenGL 3.3. Headless contexts draw
  // `width` x `height`; windows follow their drawable size.
  static std::unique_ptr<GlRenderer> create(std::unique_ptr<GlContext> context, int width, int height, Log& log,
                                            std::string* error);
  ~GlRenderer() override;

  GlContext& context();
  std::string name() const override;
  int width() const override;
  int height() const override;
  void beginFrame() override;
  void drawView(const ViewDesc& view, const std::vector<DrawItem>& items,
                const std::vector<DrawItem>& shadowCasters) override;
  void drawWorldCanvas(const ViewDesc& view, const UiCanvasDraw& canvas) override;
  void drawScreenCanvas(const UiCanvasDraw& canvas) override;
  void blit(const TextureRef& source, const Material& material, const TextureRef& target) override;
  void clearTarget(const TextureRef& target, const Color& color) override;
  Image readPixels(const TextureRef& target) override;
  void endFrame() override;
  const RenderStats& stats() const override;
  bool copyToNativeTexture(const TextureRef& source, uint32_t texture, int w, int h) override;
  bool copyDepthToNativeTexture(const TextureRef& source, uint32_t texture, int w, int h) override;
  void showOnScreen(const TextureRef& source) override;
  // Waits until the GPU has finished (benchmarks and tests).
  void finish();

  struct Impl;

 private:
  struct Tag {};

 public:
  GlRenderer(Tag, std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

// A headless renderer through EGL (no display needed); nullptr and `error` when EGL or
// OpenGL 3.3 is missing.
std::unique_ptr<GlRenderer> createHeadlessRenderer(int width, int height, Log& log, std::string* error);
// A window with its renderer; nullptr and `error` when no window can be opened.
std::unique_ptr<GlRenderer> createWindowRenderer(const WindowOptions& options, Log& log, std::string* error);

}  // namespace fp
