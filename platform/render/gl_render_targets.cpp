/*
 * Builds the framebuffers a frame goes through and moves finished pixels between them with blits.
 * init() has to run before resizeScreen(), because it picks the sample count that the screen
 * buffers are allocated with. With samples, drawing goes into multisampled storage, and
 * readPixels() and present() first resolve it through resolvedScreen(); without, the screen's
 * colour texture is drawn into directly. Many of these methods leave other framebuffers bound than
 * they found, so bind a target again before drawing after them.
 */
#include "platform/render/gl_render_targets.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_resource_cache.h"
#include "platform/render/gl_state_cache.h"
#include "platform/render/pixel_rows.h"
#include "platform/render/shadow_fit.h"

namespace fp {

namespace {

// Samples per pixel of the screen output, where the context offers that many.
constexpr int kScreenSamples = 4;

}  // namespace

void GlRenderTargets::init() {
  shadowMap_ = gl::Texture(gl::genTexture());
  state_.bindForUpload(shadowMap_.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Lookups outside the map read the border depth of 1, and any reference depth up to 1 passes the
  // LEQUAL test, so points the map does not cover count as lit. Clamping to the edge would smear
  // the outermost shadows outwards instead.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float border[4] = {1, 1, 1, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  // A sampler2DShadow lookup needs compare mode: it returns the result of the depth test, not the
  // stored depth.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadowFbo_ = gl::Framebuffer(gl::genFramebuffer());
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.get(), 0);
  // This framebuffer has no colour attachment, so its draw and read buffers must be off for it to
  // count as complete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  scratchFbo_ = gl::Framebuffer(gl::genFramebuffer());
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  // A limit of 8 gives 4 samples and a limit of 2 gives 2. A limit of 1 becomes 0, which every
  // later test reads as "not multisampled".
  samples_ = std::min(kScreenSamples, static_cast<int>(most));
  if (samples_ < 2) samples_ = 0;
}

void GlRenderTargets::resizeScreen(int w, int h) {
  // Clamped before the comparison below, so a window that stays at 0 x 0 keeps its 1 x 1 buffers
  // instead of remaking them on each call.
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (w == width_ && h == height_ && screenFbo_) return;
  width_ = w;
  height_ = h;
  // The frame is drawn into `screenFbo_`; with samples it is multisampled and resolved
  // into `resolveFbo_`'s single-sample colour before it is read back or shown.
  screenColor_ = resources_.makeColorTexture(w, h);
  resolveFbo_ = gl::Framebuffer(gl::genFramebuffer());
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, screenColor_.get(), 0);
  screenDepth_ = gl::Renderbuffer(gl::genRenderbuffer());
  glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_.get());
  // Depth and colour must have the same number of samples, or the framebuffer is incomplete.
  if (samples_) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, w, h);
  else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  screenFbo_ = gl::Framebuffer(gl::genFramebuffer());
  glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_.get());
  if (samples_) {
    screenSamples_ = gl::Renderbuffer(gl::genRenderbuffer());
    glBindRenderbuffer(GL_RENDERBUFFER, screenSamples_.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenSamples_.get());
  } else {
    screenSamples_ = {};
    // Here both framebuffers share one colour texture, which is why resolvedScreen() has nothing
    // to copy.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, screenColor_.get(), 0);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, screenDepth_.get());
}

GLuint GlRenderTargets::resolvedScreen() const {
  if (!samples_) return screenFbo_.get();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_.get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_.get());
  // A multisample resolve needs source and destination rectangles of equal size, so scaling to the
  // window is left to present().
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  return resolveFbo_.get();
}

bool GlRenderTargets::checkScreen(std::string* error) {
  glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_.get());
  const GLenum st = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (st != GL_FRAMEBUFFER_COMPLETE) {
    if (error) *error = "framebuffer incomplete (" + std::to_string(st) + ")";
    return false;
  }
  return true;
}

// Does not set the viewport, unlike bindShadowTarget(); the returned size lets the caller do so.
std::pair<int, int> GlRenderTargets::bind(const TextureRef& target) {
  if (!target || !target->isRenderTarget()) {
    if (target) log_.warningOnce("not-a-target:" + target->name(), "texture '" + target->name() + "' is not a render target; drawing to the screen");
    bindScreen();
    return {width_, height_};
  }
  // The lookup may create or resize the framebuffer, so it comes before the bind.
  GlTexture& g = resources_.texture(target);
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo.get());
  return {g.w, g.h};
}

void GlRenderTargets::bindScreen() const { glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_.get()); }

void GlRenderTargets::bindShadowTarget() const {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_.get());
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
}

GLuint GlRenderTargets::copyToScratch(const GlTexture& t) {
  // One scratch texture serves all callers: its contents last until the next copy, and a change of
  // size replaces it. `t` must already have its framebuffer, as resources_.texture() gives a
  // render target.
  if (!scratchColor_ || scratchW_ != t.w || scratchH_ != t.h) {
    scratchColor_ = resources_.makeColorTexture(t.w, t.h);
    glBindFramebuffer(GL_FRAMEBUFFER, scratchFbo_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scratchColor_.get(), 0);
    scratchW_ = t.w;
    scratchH_ = t.h;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo.get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo_.get());
  glBlitFramebuffer(0, 0, t.w, t.h, 0, 0, t.w, t.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  return scratchColor_.get();
}

Image GlRenderTargets::readPixels(const TextureRef& target) {
  auto [w, h] = bind(target);
  const bool screen = !target || !target->isRenderTarget();
  // glReadPixels cannot read a multisampled framebuffer, so the screen is read from its resolved
  // copy.
  if (screen) glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedScreen());
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  // GL returns the bottom row first.
  flipRows(img.rgba, w, h);
  if (screen) bindScreen();
  return img;
}

void GlRenderTargets::present(GlContext& context) const {
  if (context.headless()) {
    glFlush();
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedScreen());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The drawable may have changed size since the frame began; the linear filter then stretches the
  // picture to fit.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, context.drawableWidth(), context.drawableHeight(),
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  context.swap();
}

}  // namespace fp
