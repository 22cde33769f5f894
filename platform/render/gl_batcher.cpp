/*
 * Draws a list of items with as few GL calls as their order and states allow. For each item not
 * yet drawn, drawList asks batchInfo for an instanced program, gathers compatible later items with
 * sameBatch, and hands the group to drawBatch, or a lone item to drawItem. Shadow passes take the
 * same path with one shared shader and fewer states to match. The scratch vectors and instance
 * buffers are members refilled for each use, so these methods must not be re-entered and need a
 * current GL context.
 */
#include "platform/render/gl_batcher.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/render/gl_program_cache.h"
#include "platform/render/gl_resource_cache.h"
#include "platform/render/gl_state_cache.h"
#include "platform/render/gl_uniforms.h"
#include "platform/render/renderer.h"

namespace fp {

void GlBatcher::applyStates(const Material& m) {
  state_.setBlend(m.blend());
  // Transparent surfaces leave depth untouched, so that those drawn later behind them are not
  // rejected by the depth test.
  state_.setDepthWrite(!m.transparent());
  state_.setCull(m.cullBackFaces());
  state_.setDepthAlways(!m.depthTest());
  state_.setDepthOffset(m.depthOffset());
}

void GlBatcher::drawItem(const DrawItem& item, const ViewDesc& view, const Mat4& viewProj, bool shadowPass) {
  // Incomplete items are skipped without an error; batchInfo returns early for them too, so they
  // arrive here rather than in drawBatch.
  if (!item.mesh || !item.material) return;
  GlMesh& mesh = resources_.mesh(item.mesh);
  if (mesh.count == 0) return;
  const Material& mat = *item.material;
  GlProgram* p = nullptr;
  const Shader* shader = nullptr;
  if (shadowPass) {
    p = &programs_.program(programs_.shadowShader().get(), programs_.shadowShader());
    shader = programs_.shadowShader().get();
  } else {
    const auto& placeholder = programs_.placeholderShader();
    shader = mat.shader() ? mat.shader().get() : placeholder.get();
    p = &programs_.program(shader, mat.shader() ? mat.shader() : std::shared_ptr<const Shader>(placeholder));
    // From here on the placeholder stands in for the failed shader, so the material lookup and
    // uniform upload below use the placeholder's properties.
    if (programs_.failed(shader)) shader = placeholder.get();
  }
  state_.useProgram(p->program.get());
  uniforms_.uploadView(*p, view, viewProj);
  if (!shadowPass) {
    GlMaterial& mg = resources_.material(item.material, shader);
    if (p->blockSize > 0) {
      uniforms_.refreshBlock(*p, mg);
      state_.bindMaterialBlock(mg.block.get());
    }
    uniforms_.uploadMaterial(*p, mg, *shader, view.target.get(), 0, nullptr);
    uniforms_.setShadowOn(*p, view.light.shadows && item.receiveShadows);
    applyStates(mat);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale: a
    // model scale of (2, 1, 1) gives (0.5, 1, 1).
    const glm::mat3 nm = glm::inverseTranspose(glm::mat3(item.model));
    glUniformMatrix3fv(p->normal, 1, GL_FALSE, glm::value_ptr(nm));
  } else {
    state_.setCull(mat.cullBackFaces());  // closed solids: only the faces towards the light
  }
  glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(item.model));
  glBindVertexArray(mesh.vao.get());
  glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
}

// Finds the programs for a run that starts with this item. The early returns leave inst unset,
// which sends the item to drawItem; that covers placeholder and failed shaders. The plain program
// comes first because the instanced one is looked up from it.
GlBatcher::BatchInfo GlBatcher::batchInfo(const DrawItem& item, bool shadowPass) {
  BatchInfo b;
  if (!item.mesh || !item.material) return b;
  if (shadowPass) {
    b.shader = programs_.shadowShader().get();
    b.plain = &programs_.program(b.shader, programs_.shadowShader());
  } else {
    const auto& sh = item.material->shader();
    if (!sh || sh->placeholder) return b;
    b.plain = &programs_.program(sh.get(), sh);
    if (programs_.failed(sh.get())) return b;
    b.shader = sh.get();
  }
  b.inst = programs_.instanced(b.shader, *b.plain);
  return b;
}

// Whether b can join a run that a started.
bool GlBatcher::sameBatch(const DrawItem& a, const DrawItem& b, bool shadowPass, const Shader* shader) {
  // Item a has passed batchInfo, so its mesh and material are set; an equal mesh therefore means b
  // has one too.
  if (a.mesh != b.mesh || !b.material) return false;
  // Shadows record depth alone, so materials of different colours or shaders can share a run as
  // long as they cull the same faces.
  if (shadowPass) return a.material->cullBackFaces() == b.material->cullBackFaces();
  const Material& ma = *a.material;
  const Material& mb = *b.material;
  if (mb.shader().get() != shader || ma.blend() != mb.blend() || ma.cullBackFaces() != mb.cullBackFaces() ||
      ma.depthTest() != mb.depthTest() || ma.depthOffset() != mb.depthOffset() || a.receiveShadows != b.receiveShadows)
    return false;
  if (&ma == &mb) return true;
  const GlMaterial& ga = resources_.material(a.material, shader);
  const GlMaterial& gb = resources_.material(b.material, shader);
  // Textures are bound once for the whole call and must match. Other property values may differ,
  // since each instance gets its own slot in the material block: a red and a blue material with
  // one texture can be drawn together.
  for (size_t i = 0; i < shader->properties.size() && i < ga.values.size() && i < gb.values.size(); ++i)
    if (shader->properties[i].type == PropertyType::Texture && ga.values[i].texture != gb.values[i].texture)
      return false;
  return true;
}

// Draws the listed items as one instanced call.
void GlBatcher::drawBatch(const std::vector<DrawItem>& items, const std::vector<size_t>& batch, const BatchInfo& b,
                          const ViewDesc& view, const Mat4& viewProj, bool shadowPass) {
  // Expects a non-empty batch no larger than the program's capacity, with inst set; drawList
  // ensures all three.
  GlProgram& p = *b.inst;
  const size_t first = batch.front();
  GlMesh& mesh = resources_.mesh(items[first].mesh);
  if (mesh.count == 0) return;
  const size_t n = batch.size();
  instanceData_.resize(n * 2);
  for (size_t k = 0; k < n; ++k) {
    const Mat4& m = items[batch[k]].model;
    instanceData_[k] = m;
    // The 3 × 3 normal matrix is widened to 4 × 4 to match the mat4 array in the shader's instance
    // block.
    instanceData_[k + n] = Mat4(glm::inverseTranspose(glm::mat3(m)));
  }
  // std140 arrays: models [0, capacity), then normal matrices [capacity, 2 capacity).
  instanceBytes_.assign(static_cast<size_t>(p.capacity) * 2 * sizeof(Mat4), 0);
  std::memcpy(instanceBytes_.data(), instanceData_.data(), n * sizeof(Mat4));
  // Normal matrices start at slot capacity, not at slot n, because the shader's arrays have a
  // fixed length. With capacity 4 and 3 items, the models fill bytes 0 to 191 and the normals
  // start at byte 256 of 512.
  std::memcpy(instanceBytes_.data() + static_cast<size_t>(p.capacity) * sizeof(Mat4), instanceData_.data() + n,
              n * sizeof(Mat4));
  GlUniforms::upload(instanceBlock_, instanceBytes_.data(), instanceBytes_.size());
  glBindBufferBase(GL_UNIFORM_BUFFER, kInstanceBinding, instanceBlock_.get());
  state_.useProgram(p.program.get());
  uniforms_.uploadView(p, view, viewProj);
  if (!shadowPass) {
    const size_t stride = static_cast<size_t>(p.stride);
    materialBytes_.assign(static_cast<size_t>(p.capacity) * stride, 0);
    for (size_t k = 0; k < n; ++k) {
      GlMaterial& mg = resources_.material(items[batch[k]].material, b.shader);
      uniforms_.refreshBlock(*b.plain, mg);
      // Each material is copied to its instance's slot: with a stride of 48, the third starts at
      // byte 96. The smaller size is used so that a copy neither reads past the material's bytes
      // nor spills into the next slot, and any remainder stays zero.
      std::memcpy(materialBytes_.data() + k * stride, mg.bytes.data(), std::min(stride, mg.bytes.size()));
    }
    uniforms_.bindBlockBytes(batchMaterials_, materialBytes_);
    const DrawItem& head = items[first];
    GlMaterial& mg = resources_.material(head.material, b.shader);
    // The first item speaks for the batch here: sameBatch has checked that textures, render states
    // and shadow reception agree.
    uniforms_.uploadMaterial(p, mg, *b.shader, view.target.get(), 0, nullptr);
    uniforms_.setShadowOn(p, view.light.shadows && head.receiveShadows);
    applyStates(*head.material);
  } else {
    state_.setCull(items[first].material->cullBackFaces());
  }
  glBindVertexArray(mesh.vao.get());
  glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
  ++stats_.drawCalls;
}

void GlBatcher::drawList(const std::vector<DrawItem>& items, const ViewDesc& view, const Mat4& viewProj,
                         bool shadowPass) {
  // Bounds the search for partners, so a long list of unlike items does not cost a comparison of
  // every pair.
  constexpr size_t kLookAhead = 256;
  drawn_.assign(items.size(), 0);
  std::vector<size_t> batch;
  for (size_t i = 0; i < items.size(); ++i) {
    if (drawn_[i]) continue;
    drawn_[i] = 1;
    const BatchInfo b = batchInfo(items[i], shadowPass);
    batch.assign(1, i);
    if (b.inst) {
      // Blending depends on draw order, so a transparent run ends at the first item that does not
      // fit, while opaque and shadow runs may skip over it. For items A A B A, opaque drawing
      // gives batches {0, 1, 3} and {2}; transparent drawing gives {0, 1}, {2} and {3}.
      const bool ordered = !shadowPass && items[i].material->transparent();
      for (size_t j = i + 1; j < items.size() && j <= i + kLookAhead &&
                             batch.size() < static_cast<size_t>(b.inst->capacity);
           ++j) {
        if (drawn_[j]) continue;
        if (sameBatch(items[i], items[j], shadowPass, b.shader)) {
          batch.push_back(j);
          // Marked at once so that the outer loop does not draw the item again when it gets there.
          drawn_[j] = 1;
        } else if (ordered) {
          break;
        }
      }
    }
    // A lone item goes the plain way, which avoids filling and uploading instance arrays sized for
    // full capacity.
    if (batch.size() >= 2)
      drawBatch(items, batch, b, view, viewProj, shadowPass);
    else
      drawItem(items[i], view, viewProj, shadowPass);
  }
}

}  // namespace fp
