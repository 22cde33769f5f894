// GlRenderTargets: where a frame draws and what it reads back. It owns the screen
// output (an offscreen framebuffer of the screen size, shown in the window by
// present()), the shadow map and a scratch copy for blits that read their own target,
// and binds a view's target (the screen or a render-target texture, whose framebuffer
// the resource cache holds). Owned by the GL renderer; main thread only, with its
// context current.
#pragma once

#include <string>
#include <utility>

#include "platform/render/gl_objects.h"
#include "platform/render/image.h"

namespace fp {

class GlContext;
class GlResourceCache;
class GlStateCache;
class Log;
struct GlTexture;

class GlRenderTargets {
 public:
  GlRenderTargets(GlStateCache& state, GlResourceCache& resources, Log& log)
      : state_(state), resources_(resources), log_(log) {}

  // Makes the shadow map and the scratch framebuffer.
  void init();
  // The screen output at w x h (at least 1 x 1); remade only when the size changes.
  void resizeScreen(int w, int h);
  // Whether the screen framebuffer is complete; the GL status in `error` when not.
  bool checkScreen(std::string* error);
  int width() const { return width_; }
  int height() const { return height_; }

  // Binds the target's framebuffer (nullptr, or a texture that is no render target: the
  // screen); returns its size.
  std::pair<int, int> bind(const TextureRef& target);
  void bindScreen() const;
  // Binds the shadow map's framebuffer and sets the viewport to all of it.
  void bindShadowTarget() const;
  GLuint shadowMap() const { return shadowMap_.get(); }
  // Copies a render target into the scratch texture and returns that texture.
  GLuint copyToScratch(const GlTexture& t);
  // The target's pixels, top row first.
  Image readPixels(const TextureRef& target);
  // Shows the screen output in the window (headless: only flushes).
  void present(GlContext& context) const;
  // Samples per pixel of the screen output (0: not multisampled).
  int samples() const { return samples_; }

 private:
  GlStateCache& state_;
  GlResourceCache& resources_;
  Log& log_;
  int width_ = 0, height_ = 0;
  // Resolves the multisampled screen into its single-sample colour; returns the
  // framebuffer that holds the finished frame.
  GLuint resolvedScreen() const;

  int samples_ = 0;
  gl::Framebuffer screenFbo_;
  gl::Renderbuffer screenSamples_;  // the multisampled colour, when there are samples
  gl::Framebuffer resolveFbo_;
  gl::Texture screenColor_;
  gl::Renderbuffer screenDepth_;
  gl::Framebuffer shadowFbo_;
  gl::Texture shadowMap_;
  gl::Framebuffer scratchFbo_;
  gl::Texture scratchColor_;
  int scratchW_ = 0, scratchH_ = 0;
};

}  // namespace fp
