#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <unordered_map>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/core/log.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/egl_context.h"
#include "platform/render/gl_batcher.h"
#include "platform/render/gl_objects.h"
#include "platform/render/gl_program_cache.h"
#include "platform/render/gl_resource_cache.h"
#include "platform/render/gl_state_cache.h"
#include "platform/render/gl_uniforms.h"
#include "platform/render/pixel_rows.h"

namespace fp {

namespace {

constexpr int kShadowMapSize = 2048;
constexpr int kSweepEvery = 120;  // frames between sweeps of GPU objects whose owners are gone

}  // namespace

struct GlRenderer::Impl {
  std::unique_ptr<GlContext> context;
  Log& log;
  int width = 0, height = 0;
  uint64_t frame = 0;
  RenderStats stats, current;

  GlStateCache state;
  GlResourceCache resources{state, log};
  GlProgramCache programs{state, log, current};
  GlUniforms uniforms{state, resources};
  GlBatcher batcher{state, resources, programs, uniforms, current};

  gl::Framebuffer screenFbo;
  gl::Texture screenColor;
  gl::Renderbuffer screenDepth;
  gl::Framebuffer shadowFbo;
  gl::Texture shadowMap;
  gl::Framebuffer scratchFbo;
  gl::Texture scratchColor;
  int scratchW = 0, scratchH = 0;

  gl::VertexArray uiVao;
  gl::Buffer uiVbo, uiIbo;
  std::shared_ptr<Mesh> blitQuad;

  gl::Buffer blitBlock;

  Impl(std::unique_ptr<GlContext> c, Log& l) : context(std::move(c)), log(l) {}

  // ---------- setup

  bool init(int w, int h, std::string* error) {
    if (!context->makeCurrent()) {
      if (error) *error = "cannot make the GL context current";
      return false;
    }
    if (epoxy_gl_version() < 33) {
      if (error) *error = "OpenGL 3.3 is needed, got " + std::to_string(epoxy_gl_version());
      return false;
    }
    resources.init();
    shadowMap = gl::Texture(gl::genTexture());
    glBindTexture(GL_TEXTURE_2D, shadowMap.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowFbo = gl::Framebuffer(gl::genFramebuffer());
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap.get(), 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    scratchFbo = gl::Framebuffer(gl::genFramebuffer());

    uiVao = gl::VertexArray(gl::genVertexArray());
    uiVbo = gl::Buffer(gl::genBuffer());
    uiIbo = gl::Buffer(gl::genBuffer());
    glBindVertexArray(uiVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo.get());
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    blitQuad = std::make_shared<Mesh>("blit quad");
    blitQuad->vertices = {{{-1, -1, 0}, {0, 0, -1}, {0, 0}, {1, 1, 1, 1}},
                          {{1, -1, 0}, {0, 0, -1}, {1, 0}, {1, 1, 1, 1}},
                          {{1, 1, 0}, {0, 0, -1}, {1, 1}, {1, 1, 1, 1}},
                          {{-1, 1, 0}, {0, 0, -1}, {0, 1}, {1, 1, 1, 1}}};
    blitQuad->indices = {0, 1, 2, 0, 2, 3};
    blitQuad->touch();

    if (!programs.init(error)) return false;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // meshes wind clockwise seen from outside
    resizeScreen(w, h);
    return checkFramebuffer(screenFbo.get(), error);
  }

  bool checkFramebuffer(GLuint fbo, std::string* error) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const GLenum st = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (st != GL_FRAMEBUFFER_COMPLETE) {
      if (error) *error = "framebuffer incomplete (" + std::to_string(st) + ")";
      return false;
    }
    return true;
  }

  void resizeScreen(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w == width && h == height && screenFbo) return;
    width = w;
    height = h;
    screenColor = gl::Texture(gl::genTexture());
    state.bindForUpload(screenColor.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    screenDepth = gl::Renderbuffer(gl::genRenderbuffer());
    glBindRenderbuffer(GL_RENDERBUFFER, screenDepth.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    screenFbo = gl::Framebuffer(gl::genFramebuffer());
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, screenColor.get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, screenDepth.get());
  }

  // ---------- targets

  // Binds the target's framebuffer; returns its size.
  std::pair<int, int> bindTarget(const TextureRef& target) {
    if (!target || !target->isRenderTarget()) {
      if (target) log.warningOnce("not-a-target:" + target->name(), "texture '" + target->name() + "' is not a render target; drawing to the screen");
      glBindFramebuffer(GL_FRAMEBUFFER, screenFbo.get());
      return {width, height};
    }
    GlTexture& g = resources.texture(target);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo.get());
    return {g.w, g.h};
  }

  static void setViewport(const PixelRect& r, int targetH) {
    glViewport(r.x, targetH - (r.y + r.h), r.w, r.h);
    glScissor(r.x, targetH - (r.y + r.h), r.w, r.h);
  }

  static PixelRect clampRect(PixelRect r, int w, int h) {
    const int x0 = std::clamp(r.x, 0, w), y0 = std::clamp(r.y, 0, h);
    const int x1 = std::clamp(r.x + r.w, 0, w), y1 = std::clamp(r.y + r.h, 0, h);
    return {x0, y0, x1 - x0, y1 - y0};
  }

  void shadowPassFor(const ViewDesc& view, const std::vector<DrawItem>& casters) {
    state.bindTexture(kShadowUnit, 0);  // not sampled while it is written
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo.get());
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    state.setDepthWrite(true);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    uniforms.beginView();
    ViewDesc lightView = view;
    batcher.drawList(casters, lightView, view.light.shadowViewProj, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    uniforms.beginView();
  }

  void drawView(const ViewDesc& view, const std::vector<DrawItem>& items, const std::vector<DrawItem>& casters) {
    ++current.views;
    const bool shadows = view.light.enabled && view.light.shadows && !casters.empty();
    if (shadows) shadowPassFor(view, casters);
    state.bindTexture(kShadowUnit, shadowMap.get());
    auto [tw, th] = bindTarget(view.target);
    const PixelRect r = clampRect(view.viewport, tw, th);
    if (r.w <= 0 || r.h <= 0) return;
    setViewport(r, th);
    glEnable(GL_SCISSOR_TEST);
    state.setDepthWrite(true);
    if (view.clear == ClearMode::Color || view.clear == ClearMode::Skybox) {
      glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clear == ClearMode::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    uniforms.beginView();
    ViewDesc v = view;
    v.light.shadows = shadows;
    const Mat4 viewProj = view.projection * view.view;
    batcher.drawList(items, v, viewProj, false);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
  }

  void drawCanvas(const UiCanvasDraw& canvas, const Mat4& viewProj, const Mat4& model) {
    GlProgram& p = programs.program(programs.uiShader().get(), programs.uiShader());
    state.useProgram(p.program.get());
    p.viewSerial = 0;  // UI uploads its own matrices
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
    state.setBlend(BlendMode::Transparent);
    state.setCull(false);
    state.setDepthWrite(false);
    glBindVertexArray(uiVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo.get());
    for (const auto& b : canvas.batches) {
      if (b.vertices.empty() || b.indices.empty()) continue;
      const auto nverts = b.vertices.size();
      if (!std::all_of(b.indices.begin(), b.indices.end(), [&](uint32_t i) { return i < nverts; })) {
        log.warningOnce("ui-indices", "a UI batch has indices past its vertices; skipped");
        continue;
      }
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(nverts * sizeof(UiVertex)), b.vertices.data(),
                   GL_STREAM_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint32_t)),
                   b.indices.data(), GL_STREAM_DRAW);
      state.bindTexture(0, b.texture ? resources.sampleId(b.texture, resources.white(), nullptr, 0) : resources.white());
      glUniform1f(p.alphaTexture, b.alphaTexture ? 1.0f : 0.0f);
      glUniform4fv(p.clip, 1, glm::value_ptr(b.clip));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_INT, nullptr);
      ++current.uiBatches;
      ++current.drawCalls;
    }
    glBindVertexArray(0);
  }

  // Copies a render target into the scratch texture (for blits that read their target).
  GLuint copyToScratch(const GlTexture& t) {
    if (!scratchColor || scratchW != t.w || scratchH != t.h) {
      scratchColor = gl::Texture(gl::genTexture());
      state.bindForUpload(scratchColor.get());
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glBindFramebuffer(GL_FRAMEBUFFER, scratchFbo.get());
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scratchColor.get(), 0);
      scratchW = t.w;
      scratchH = t.h;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo.get());
    glBlitFramebuffer(0, 0, t.w, t.h, 0, 0, t.w, t.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return scratchColor.get();
  }

  void blit(const TextureRef& source, const Material& material, const TextureRef& target) {
    if (!target || !target->isRenderTarget()) {
      log.warningOnce("blit-target", "blit needs a render-target texture; nothing drawn");
      return;
    }
    GlTexture& tg = resources.texture(target);
    const GLuint substitute = copyToScratch(tg);
    const auto& copy = programs.copyShader();
    const Shader* shader = material.shader() ? material.shader().get() : copy.get();
    GlProgram* p = &programs.program(shader, material.shader() ? material.shader() : std::shared_ptr<const Shader>(copy));
    if (programs.failed(shader)) shader = programs.placeholderShader().get();
    glBindFramebuffer(GL_FRAMEBUFFER, tg.fbo.get());
    glViewport(0, 0, tg.w, tg.h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    state.setCull(false);
    state.setBlend(material.blend());
    state.useProgram(p->program.get());
    ViewDesc v;
    uniforms.beginView();
    uniforms.uploadView(*p, v, Mat4(1.0f));
    // Values of a material not owned by a shared_ptr are resolved afresh each blit.
    GlMaterial mg;
    for (const auto& prop : shader->properties) mg.values.push_back(material.effective(prop));
    if (p->blockSize > 0) {
      GlUniforms::packBlock(*p, mg, mg.bytes);
      uniforms.bindBlockBytes(blitBlock, mg.bytes);
    }
    uniforms.uploadMaterial(*p, mg, *shader, target.get(), substitute, &source);
    glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(Mat4(1.0f)));
    glUniformMatrix3fv(p->normal, 1, GL_FALSE, glm::value_ptr(glm::mat3(1.0f)));
    GlMesh& q = resources.mesh(blitQuad);
    glBindVertexArray(q.vao.get());
    glDrawElements(GL_TRIANGLES, q.count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    ++current.drawCalls;
  }

  Image readPixels(const TextureRef& target) {
    auto [w, h] = bindTarget(target);
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    flipRows(img.rgba, w, h);
    return img;
  }

};

// ---------------------------------------------------------------- GlRenderer

GlRenderer::GlRenderer(Tag, std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlRenderer::~GlRenderer() {
  if (impl_ && impl_->context) {
    impl_->context->makeCurrent();
    // GPU objects go before the context that owns them.
    impl_->screenFbo.reset();
    impl_->screenColor.reset();
    impl_->screenDepth.reset();
    impl_->shadowFbo.reset();
    impl_->shadowMap.reset();
    impl_->scratchFbo.reset();
    impl_->scratchColor.reset();
    impl_->uiVao.reset();
    impl_->uiVbo.reset();
    impl_->uiIbo.reset();
    impl_->blitBlock.reset();
  }
}

std::unique_ptr<GlRenderer> GlRenderer::create(std::unique_ptr<GlContext> context, int width, int height, Log& log,
                                               std::string* error) {
  if (!context) {
    if (error) *error = "no GL context";
    return nullptr;
  }
  const bool headless = context->headless();
  auto impl = std::make_unique<Impl>(std::move(context), log);
  if (!headless) {
    width = impl->context->drawableWidth();
    height = impl->context->drawableHeight();
  }
  if (!impl->init(width, height, error)) return nullptr;
  return std::make_unique<GlRenderer>(Tag{}, std::move(impl));
}

GlContext& GlRenderer::context() { return *impl_->context; }

std::string GlRenderer::name() const {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return "OpenGL " + std::string(version ? version : "?") + " on " + (renderer ? renderer : "?") + ", " +
         impl_->context->description();
}

int GlRenderer::width() const { return impl_->width; }
int GlRenderer::height() const { return impl_->height; }

void GlRenderer::beginFrame() {
  Impl& d = *impl_;
  d.context->makeCurrent();
  if (!d.context->headless()) d.resizeScreen(d.context->drawableWidth(), d.context->drawableHeight());
  d.current = {};
  d.state.reset();
}

void GlRenderer::drawView(const ViewDesc& view, const std::vector<DrawItem>& items,
                          const std::vector<DrawItem>& shadowCasters) {
  impl_->drawView(view, items, shadowCasters);
}

void GlRenderer::drawWorldCanvas(const ViewDesc& view, const UiCanvasDraw& canvas) {
  Impl& d = *impl_;
  auto [tw, th] = d.bindTarget(view.target);
  const PixelRect r = Impl::clampRect(view.viewport, tw, th);
  if (r.w <= 0 || r.h <= 0) return;
  Impl::setViewport(r, th);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  d.drawCanvas(canvas, view.projection * view.view, canvas.model);
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::drawScreenCanvas(const UiCanvasDraw& canvas) {
  Impl& d = *impl_;
  glBindFramebuffer(GL_FRAMEBUFFER, d.screenFbo.get());
  glViewport(0, 0, d.width, d.height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(d.width), static_cast<float>(d.height), 0.0f, -1000.0f, 1000.0f);
  d.drawCanvas(canvas, ortho, Mat4(1.0f));
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::blit(const TextureRef& source, const Material& material, const TextureRef& target) {
  impl_->blit(source, material, target);
}

void GlRenderer::clearTarget(const TextureRef& target, const Color& color) {
  Impl& d = *impl_;
  d.bindTarget(target);
  glDisable(GL_SCISSOR_TEST);
  d.state.setDepthWrite(true);
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Image GlRenderer::readPixels(const TextureRef& target) {
  if (target && !target->isRenderTarget()) return target->image();
  return impl_->readPixels(target);
}

void GlRenderer::endFrame() {
  Impl& d = *impl_;
  if (!d.context->headless()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.screenFbo.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, d.context->drawableWidth(), d.context->drawableHeight(),
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    d.context->swap();
  } else {
    glFlush();
  }
  if (++d.frame % kSweepEvery == 0) {
    d.resources.sweep();
    d.programs.sweep();
  }
  d.stats = d.current;
}

const RenderStats& GlRenderer::stats() const { return impl_->stats; }

void GlRenderer::finish() { glFinish(); }

std::unique_ptr<GlRenderer> createHeadlessRenderer(int width, int height, Log& log, std::string* error) {
  auto ctx = createHeadlessGlContext(error);
  if (!ctx) return nullptr;
  return GlRenderer::create(std::move(ctx), width, height, log, error);
}

std::unique_ptr<GlRenderer> createWindowRenderer(const WindowOptions& options, Log& log, std::string* error) {
  auto window = SdlWindow::create(options, error);
  if (!window) return nullptr;
  return GlRenderer::create(std::move(window), options.width, options.height, log, error);
}

}  // namespace fp
