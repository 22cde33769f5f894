/*
 * Runs the frame cycle and hands the drawing itself to the parts held in Impl, which share one
 * state cache, one resource cache and one set of counters. create() returns a renderer only once
 * init() has succeeded. beginFrame() makes the context current, fits the screen to the window,
 * clears the running counters and forgets the cached GL state; draws follow; endFrame() presents
 * the result and publishes the counters.
 */
#include "platform/render/gl_renderer.h"

#include "platform/render/egl_context.h"
#include "platform/render/gl_batcher.h"
#include "platform/render/gl_passes.h"
#include "platform/render/gl_program_cache.h"
#include "platform/render/gl_render_targets.h"
#include "platform/render/gl_resource_cache.h"
#include "platform/render/gl_state_cache.h"
#include "platform/render/gl_uniforms.h"

namespace fp {

namespace {

constexpr int kSweepEvery = 120;  // frames between sweeps of GPU objects whose owners are gone

}  // namespace

struct GlRenderer::Impl {
  // First, so that it goes last: every GL object below is deleted in its context.
  std::unique_ptr<GlContext> context;
  Log& log;
  uint64_t frame = 0;
  // `current` is counted into while a frame is drawn; `stats` holds the last finished frame. Both
  // stand above the parts, some of which keep a reference to `current`.
  RenderStats stats, current;

  // Each part takes references to parts declared above it, so this order is also the order of
  // construction and must be kept. They are constructed before init() makes the context current,
  // so their GL objects have to wait for init().
  GlStateCache state;
  GlResourceCache resources{state, log};
  GlProgramCache programs{state, log, current};
  GlUniforms uniforms{state, resources};
  GlBatcher batcher{state, resources, programs, uniforms, current};
  GlRenderTargets targets{state, resources, log};
  GlPasses passes{{state, resources, programs, uniforms, batcher, targets, log, current}};

  Impl(std::unique_ptr<GlContext> c, Log& l) : context(std::move(c)), log(l) {}

  bool init(int w, int h, std::string* error) {
    if (!context->makeCurrent()) {
      if (error) *error = "cannot make the GL context current";
      return false;
    }
    // The version comes as major times ten plus minor: 3.3 gives 33 and passes, 3.2 gives 32 and
    // fails. The query needs a current context.
    if (epoxy_gl_version() < 33) {
      if (error) *error = "OpenGL 3.3 is needed, got " + std::to_string(epoxy_gl_version());
      return false;
    }
    resources.init();
    targets.init();
    passes.init();
    if (!programs.init(error)) return false;
    glEnable(GL_DEPTH_TEST);
    // Matches what GlStateCache::setDepthAlways(false) sets. Equal depths pass, so a surface drawn
    // again at the same depth still shows.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // meshes wind clockwise seen from outside
    // Needs the sample count from targets.init(), and must come before the completeness check,
    // which looks at the framebuffer made here.
    targets.resizeScreen(w, h);
    return targets.checkScreen(error);
  }
};

// Public so that std::make_unique can call it; the private Tag points other code to create().
GlRenderer::GlRenderer(Tag, std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlRenderer::~GlRenderer() {
  // GPU objects go (with impl_) before the context that owns them, which must be current.
  if (impl_ && impl_->context) impl_->context->makeCurrent();
}

std::unique_ptr<GlRenderer> GlRenderer::create(std::unique_ptr<GlContext> context, int width, int height, Log& log,
                                               std::string* error) {
  if (!context) {
    if (error) *error = "no GL context";
    return nullptr;
  }
  // Read now, because the next line moves the context away.
  const bool headless = context->headless();
  auto impl = std::make_unique<Impl>(std::move(context), log);
  // A window is sized by its drawable, which on a high-density display can be larger than asked
  // for: 800 x 600 may become 1600 x 1200.
  if (!headless) {
    width = impl->context->drawableWidth();
    height = impl->context->drawableHeight();
  }
  // On failure Impl is destroyed without ~GlRenderer(). Any GL objects it made are still deleted
  // in the right context, since init() makes it current before creating them.
  if (!impl->init(width, height, error)) return nullptr;
  return std::make_unique<GlRenderer>(Tag{}, std::move(impl));
}

GlContext& GlRenderer::context() { return *impl_->context; }

std::string GlRenderer::name() const {
  // glGetString can return null, for example with no current context, and a std::string must not
  // be built from null.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return "OpenGL " + std::string(version ? version : "?") + " on " + (renderer ? renderer : "?") + ", " +
         impl_->context->description();
}

int GlRenderer::width() const { return impl_->targets.width(); }
int GlRenderer::height() const { return impl_->targets.height(); }

void GlRenderer::beginFrame() {
  Impl& d = *impl_;
  d.context->makeCurrent();
  if (!d.context->headless()) d.targets.resizeScreen(d.context->drawableWidth(), d.context->drawableHeight());
  // Anything counted between endFrame() and this point, or during init(), is dropped.
  d.current = {};
  d.state.reset();
}

void GlRenderer::drawView(const ViewDesc& view, const std::vector<DrawItem>& items,
                          const std::vector<DrawItem>& shadowCasters) {
  impl_->passes.drawView(view, items, shadowCasters);
}

void GlRenderer::drawWorldCanvas(const ViewDesc& view, const UiCanvasDraw& canvas) {
  impl_->passes.drawWorldCanvas(view, canvas);
}

void GlRenderer::drawScreenCanvas(const UiCanvasDraw& canvas) { impl_->passes.drawScreenCanvas(canvas); }

void GlRenderer::blit(const TextureRef& source, const Material& material, const TextureRef& target) {
  impl_->passes.blit(source, material, target);
}

bool GlRenderer::copyToNativeTexture(const TextureRef& source, uint32_t texture, int w, int h) {
  return impl_->passes.copyToTexture(source, texture, w, h);
}

bool GlRenderer::copyDepthToNativeTexture(const TextureRef& source, uint32_t texture, int w, int h) {
  return impl_->passes.copyDepthToTexture(source, texture, w, h);
}

void GlRenderer::showOnScreen(const TextureRef& source) { impl_->passes.showOnScreen(source); }

void GlRenderer::clearTarget(const TextureRef& target, const Color& color) {
  impl_->passes.clearTarget(target, color);
}

Image GlRenderer::readPixels(const TextureRef& target) {
  // An ordinary texture is answered from its CPU image. This test must come first, because
  // GlRenderTargets::readPixels() would return the screen for it.
  if (target && !target->isRenderTarget()) return target->image();
  return impl_->targets.readPixels(target);
}

void GlRenderer::endFrame() {
  Impl& d = *impl_;
  d.targets.present(*d.context);
  // The counter goes up first, so sweeps fall on frames 120, 240 and so on. GL may reuse the names
  // of deleted objects, which could fool the state cache; the reset in beginFrame() clears its
  // memory before the next frame draws.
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
  // The size passed here is replaced in create() by the window's drawable size.
  return GlRenderer::create(std::move(window), options.width, options.height, log, error);
}

}  // namespace fp
