/*
 * Turns view, canvas and blit requests into GL calls, with programs, textures and targets taken
 * from the helpers in d_. init() has to run first, since canvases draw from the vertex array and
 * blits from the quad it makes. drawView() renders the casters' depth, binds that map and hands
 * the items to the batcher. Both canvas passes end in drawCanvas(), while blit() and
 * showOnScreen() end in drawQuad(). Some state goes through d_.state and some, such as viewport,
 * scissor and depth test, is set by direct GL calls that later passes build on.
 */
#include "platform/render/gl_passes.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/log.h"
#include "platform/render/gl_batcher.h"
#include "platform/render/gl_program_cache.h"
#include "platform/render/gl_render_targets.h"
#include "platform/render/gl_resource_cache.h"
#include "platform/render/gl_state_cache.h"
#include "platform/render/gl_uniforms.h"
#include "platform/render/renderer.h"

namespace fp {

namespace {

// Viewport and scissor on `r` (origin top left) in a target `targetH` pixels high.
void setViewport(const PixelRect& r, int targetH) {
  // GL counts y from the bottom edge, so the rectangle's lower edge becomes its origin: y 100 and
  // height 200 in a target 600 high start at 600 - 300 = 300.
  glViewport(r.x, targetH - (r.y + r.h), r.w, r.h);
  glScissor(r.x, targetH - (r.y + r.h), r.w, r.h);
}

// Clamps the edges, not the size, so only the part outside is lost: x -10 and width 50 become x 0
// and width 40. A rectangle wholly outside ends with no width or height, which the callers test
// for.
PixelRect clampRect(PixelRect r, int w, int h) {
  const int x0 = std::clamp(r.x, 0, w), y0 = std::clamp(r.y, 0, h);
  const int x1 = std::clamp(r.x + r.w, 0, w), y1 = std::clamp(r.y + r.h, 0, h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void GlPasses::init() {
  uiVao_ = gl::VertexArray(gl::genVertexArray());
  uiVbo_ = gl::Buffer(gl::genBuffer());
  uiIbo_ = gl::Buffer(gl::genBuffer());
  glBindVertexArray(uiVao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_.get());
  // The vertex array records the index buffer binding, so this must happen while it is bound;
  // drawCanvas() then gets the index buffer back with the array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_.get());
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  // Location 1 is the normal in buildProgram(); it stays disabled because UI vertices are set up
  // here without one.
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);

  blitQuad_ = std::make_shared<Mesh>("blit quad");
  // The corners are already in clip space, so with the identity matrices drawQuad() uploads they
  // cover the whole viewport, uv (0, 0) at the bottom left.
  blitQuad_->vertices = {{{-1, -1, 0}, {0, 0, -1}, {0, 0}, {1, 1, 1, 1}},
                         {{1, -1, 0}, {0, 0, -1}, {1, 0}, {1, 1, 1, 1}},
                         {{1, 1, 0}, {0, 0, -1}, {1, 1}, {1, 1, 1, 1}},
                         {{-1, 1, 0}, {0, 0, -1}, {0, 1}, {1, 1, 1, 1}}};
  blitQuad_->indices = {0, 1, 2, 0, 2, 3};
  blitQuad_->touch();
}

void GlPasses::shadowPass(const ViewDesc& view, const std::vector<DrawItem>& casters) {
  d_.state.bindTexture(kShadowUnit, 0);  // not sampled while it is written
  d_.targets.bindShadowTarget();
  // glClear obeys the scissor box and the depth mask. drawCanvas() leaves depth writes off, and
  // without turning them on again the old depth would stay in the map.
  glDisable(GL_SCISSOR_TEST);
  d_.state.setDepthWrite(true);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, more on steep slopes, so that lit surfaces do not
  // shadow themselves through rounding.
  glPolygonOffset(2.0f, 4.0f);
  d_.uniforms.beginView();
  d_.batcher.drawList(casters, view, view.light.shadowViewProj, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // The offset was set by direct GL calls, so what the state cache remembers about it no longer
  // holds.
  d_.state.forgetDepthOffset();
  d_.uniforms.beginView();
}

void GlPasses::drawView(const ViewDesc& view, const std::vector<DrawItem>& items,
                        const std::vector<DrawItem>& casters) {
  ++d_.stats.views;
  const bool shadows = view.light.enabled && view.light.shadows && !casters.empty();
  // Comes before the view's target is bound, because the shadow pass binds a framebuffer of its
  // own.
  if (shadows) shadowPass(view, casters);
  d_.state.bindTexture(kShadowUnit, d_.targets.shadowMap());
  auto [tw, th] = d_.targets.bind(view.target);
  const PixelRect r = clampRect(view.viewport, tw, th);
  // An empty viewport ends the view before anything is cleared; the shadow pass has run and the
  // view is counted by then.
  if (r.w <= 0 || r.h <= 0) return;
  setViewport(r, th);
  // The viewport does not limit glClear, the scissor box does. Without it, clearing one view would
  // wipe others sharing the target.
  glEnable(GL_SCISSOR_TEST);
  d_.state.setDepthWrite(true);
  // Skybox clears just as Color does. A mode not handled here keeps the target's colour and depth,
  // and the view is drawn over them.
  if (view.clear == ClearMode::Color || view.clear == ClearMode::Skybox) {
    glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (view.clear == ClearMode::DepthOnly) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_DEPTH_TEST);
  // The items use the camera's matrix where the shadow pass used the light's, so per-view uniforms
  // start afresh.
  d_.uniforms.beginView();
  ViewDesc v = view;
  // Without casters the map was not redrawn for this view, so the copy given to the batcher has
  // shadows switched off.
  v.light.shadows = shadows;
  const Mat4 viewProj = view.projection * view.view;
  d_.batcher.drawList(items, v, viewProj, false);
  // What comes after (canvases, blits) draws with the usual depth rules.
  d_.state.setDepthAlways(false);
  d_.state.setDepthOffset(0);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// Clears nothing and tests against the depth already in the target, so it has to follow drawView()
// for the scene to hide the canvas where it is nearer.
void GlPasses::drawWorldCanvas(const ViewDesc& view, const UiCanvasDraw& canvas) {
  auto [tw, th] = d_.targets.bind(view.target);
  const PixelRect r = clampRect(view.viewport, tw, th);
  if (r.w <= 0 || r.h <= 0) return;
  setViewport(r, th);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  drawCanvas(canvas, view.projection * view.view, canvas.model);
  glDisable(GL_SCISSOR_TEST);
}

void GlPasses::drawScreenCanvas(const UiCanvasDraw& canvas) {
  const int w = d_.targets.width(), h = d_.targets.height();
  d_.targets.bindScreen();
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  // Bottom and top are swapped to put the origin at the top left with y going down: on 800 x 600,
  // (0, 0) maps to (-1, 1) and (400, 300) to the centre.
  const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(w), static_cast<float>(h), 0.0f, -1000.0f, 1000.0f);
  drawCanvas(canvas, ortho, Mat4(1.0f));
  glEnable(GL_DEPTH_TEST);
}

// Draws the batches in their order, blended and without depth writes, so later ones land on top
// and the order must be back to front.
void GlPasses::drawCanvas(const UiCanvasDraw& canvas, const Mat4& viewProj, const Mat4& model) {
  GlProgram& p = d_.programs.program(d_.programs.uiShader().get(), d_.programs.uiShader());
  d_.state.useProgram(p.program.get());
  p.viewSerial = 0;  // UI uploads its own matrices
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
  d_.state.setBlend(BlendMode::Transparent);
  // The screen projection mirrors y and with it the triangles' winding, so culling could drop the
  // whole canvas.
  d_.state.setCull(false);
  d_.state.setDepthWrite(false);
  glBindVertexArray(uiVao_.get());
  // The array buffer binding is not part of the vertex array, and glBufferData below writes to
  // whatever is bound.
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_.get());
  const GLuint white = d_.resources.white();
  for (const auto& b : canvas.batches) {
    if (b.vertices.empty() || b.indices.empty()) continue;
    const auto nverts = b.vertices.size();
    // An index past the vertices would make GL read outside the buffer. With 4 vertices a single
    // index of 4 drops the whole batch.
    if (!std::all_of(b.indices.begin(), b.indices.end(), [&](uint32_t i) { return i < nverts; })) {
      d_.log.warningOnce("ui-indices", "a UI batch has indices past its vertices; skipped");
      continue;
    }
    // Gives the buffer a new store per batch. Draws already issued keep their data, and the
    // attribute pointers stay valid because they refer to the buffer object.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(nverts * sizeof(UiVertex)), b.vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint32_t)),
                 b.indices.data(), GL_STREAM_DRAW);
    // Unit 0 is where GlProgramCache::link() points fp_Texture.
    d_.state.bindTexture(0, b.texture ? d_.resources.sampleId(b.texture, white, nullptr, 0) : white);
    glUniform1f(p.alphaTexture, b.alphaTexture ? 1.0f : 0.0f);
    glUniform4fv(p.clip, 1, glm::value_ptr(b.clip));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++d_.stats.uiBatches;
    ++d_.stats.drawCalls;
  }
  glBindVertexArray(0);
}

void GlPasses::blit(const TextureRef& source, const Material& material, const TextureRef& target) {
  if (!target || !target->isRenderTarget()) {
    d_.log.warningOnce("blit-target", "blit needs a render-target texture; nothing drawn");
    return;
  }
  GlTexture& tg = d_.resources.texture(target);
  // Sampling a texture while drawing into it is undefined in GL, so a scratch copy goes along for
  // a material that reads its own target.
  const GLuint substitute = d_.targets.copyToScratch(tg);
  drawQuad(source, material, tg.fbo.get(), tg.w, tg.h, target.get(), substitute);
}

void GlPasses::showOnScreen(const TextureRef& source) {
  if (!source || !source->isRenderTarget()) return;
  const Material plain(d_.programs.copyShader());
  // Framebuffer 0 selects the screen in drawQuad(); the screen is no texture, so there is no
  // target to replace.
  drawQuad(source, plain, 0, d_.targets.width(), d_.targets.height(), nullptr, 0);
}

bool GlPasses::copyToTexture(const TextureRef& source, unsigned texture, int w, int h) {
  if (!source || !source->isRenderTarget() || texture == 0) return false;
  GlTexture& src = d_.resources.texture(source);
  if (!copyFbo_) copyFbo_ = gl::Framebuffer(gl::genFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo_.get());
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, src.fbo.get());
  // The scissor box would also clip glBlitFramebuffer.
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, src.w, src.h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // Detached so that copyFbo_ keeps no hold on a texture owned elsewhere, and no colour attachment
  // is left when the depth copy uses the same framebuffer.
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

bool GlPasses::copyDepthToTexture(const TextureRef& source, unsigned texture, int w, int h) {
  if (!source || !source->isRenderTarget() || texture == 0) return false;
  GlTexture& src = d_.resources.texture(source);
  if (src.w != w || src.h != h) return false;  // depth is copied texel for texel, never scaled
  if (!copyFbo_) copyFbo_ = gl::Framebuffer(gl::genFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo_.get());
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src.fbo.get());
    glDisable(GL_SCISSOR_TEST);
    // GL allows only GL_NEAREST for depth and demands equal depth formats; a mismatch raises an
    // error, which the return value picks up.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  }
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete && glGetError() == GL_NO_ERROR;
}

void GlPasses::drawQuad(const TextureRef& source, const Material& material, unsigned fbo, int w, int h,
                        const Texture* target, unsigned substitute) {
  const auto& copy = d_.programs.copyShader();
  const Shader* shader = material.shader() ? material.shader().get() : copy.get();
  GlProgram* p = &d_.programs.program(shader, material.shader() ? material.shader() : std::shared_ptr<const Shader>(copy));
  // program() has already returned the placeholder's program, so the shader must follow: the
  // values gathered below have to match that program's slots.
  if (d_.programs.failed(shader)) shader = d_.programs.placeholderShader().get();
  if (fbo != 0) glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  else d_.targets.bindScreen();
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  // With the test off GL writes no depth either, so the target's depth is untouched. It is turned
  // on again at the end for later passes.
  glDisable(GL_DEPTH_TEST);
  d_.state.setCull(false);
  d_.state.setBlend(material.blend());
  d_.state.useProgram(p->program.get());
  d_.uniforms.beginView();
  d_.uniforms.uploadView(*p, ViewDesc{}, Mat4(1.0f));
  // Values of a material not owned by a shared_ptr are resolved afresh each blit.
  GlMaterial mg;
  // One value per property in declared order, the same order in which link() filled the program's
  // slots.
  for (const auto& prop : shader->properties) mg.values.push_back(material.effective(prop));
  // The size is above zero only if the shader has a Material block.
  if (p->blockSize > 0) {
    GlUniforms::packBlock(*p, mg, mg.bytes);
    d_.uniforms.bindBlockBytes(blitBlock_, mg.bytes);
  }
  d_.uniforms.uploadMaterial(*p, mg, *shader, target, substitute, &source);
  glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(Mat4(1.0f)));
  glUniformMatrix3fv(p->normal, 1, GL_FALSE, glm::value_ptr(glm::mat3(1.0f)));
  GlMesh& q = d_.resources.mesh(blitQuad_.get());
  glBindVertexArray(q.vao.get());
  glDrawElements(GL_TRIANGLES, q.count, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  ++d_.stats.drawCalls;
}

void GlPasses::clearTarget(const TextureRef& target, const Color& color) {
  d_.targets.bind(target);
  // Scissor off and depth writes on, or the clear would miss part of the target or its depth.
  glDisable(GL_SCISSOR_TEST);
  d_.state.setDepthWrite(true);
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace fp
