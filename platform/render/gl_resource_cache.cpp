/*
 * Turns engine meshes, textures and materials into GL objects or resolved values when they are
 * asked for. The three lookups share a path: find the entry by address, start it afresh if it
 * belonged to another object, return it if the version still matches, else refill it and note the
 * version. Render targets differ: the GPU holds their pixels, so only a change of size renews
 * them. Texture uploads go through the state cache's upload unit, which leaves the units used for
 * drawing alone.
 */
#include "platform/render/gl_resource_cache.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/log.h"
#include "platform/render/gl_state_cache.h"
#include "platform/render/pixel_rows.h"
#include "platform/render/weak_owners.h"

namespace fp {

void GlResourceCache::init() {
  auto tex1 = [this](gl::Texture& t, const uint8_t rgba[4]) {
    t = gl::Texture(gl::genTexture());
    state_.bindForUpload(t.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // With a single level and no mipmaps, the default minifying filter would leave the texture
    // incomplete, so a filter without mipmaps is required.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  };
  const uint8_t w1[4] = {255, 255, 255, 255}, b1[4] = {0, 0, 0, 255}, c1[4] = {0, 0, 0, 0};
  tex1(white_, w1);
  tex1(black_, b1);
  tex1(clear_, c1);
}

GlMesh& GlResourceCache::mesh(const Mesh* mesh) {
  GlMesh& g = meshes_[mesh];
  // A new mesh can land at a freed mesh's address with the same version number. Without this test
  // it would be drawn with the old mesh's buffers.
  if (!sameOwner(g.owner, mesh)) {
    g = GlMesh{};
    // Yields a usable weak pointer only if a shared_ptr holds the mesh.
    g.owner = mesh->weak_from_this();
  }
  if (g.version == mesh->version() && g.vao) return g;
  if (!g.vao) {
    g.vao = gl::VertexArray(gl::genVertexArray());
    g.vbo = gl::Buffer(gl::genBuffer());
    g.ibo = gl::Buffer(gl::genBuffer());
    glBindVertexArray(g.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.get());
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    // Locations 0 to 3 are position, normal, uv and colour, and vertex shaders must use the same
    // numbers. The last argument is a byte offset into the bound buffer, although its type is a
    // pointer.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  } else {
    // The vertex array remembers its index buffer but not the GL_ARRAY_BUFFER binding, so only the
    // vertex buffer is bound again. The attribute pointers stay right, because the buffer keeps
    // its name when its storage is replaced.
    glBindVertexArray(g.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo.get());
  }
  // Indices that point past the vertices would read out of bounds: drop the mesh.
  const auto nverts = mesh->vertices.size();
  // With 4 vertices, indices 0 to 3 pass and 4 fails. An empty index list passes and ends with a
  // count of 0.
  const bool valid = std::all_of(mesh->indices.begin(), mesh->indices.end(), [&](uint32_t i) { return i < nverts; });
  if (!valid) log_.warningOnce("mesh-index:" + mesh->name(), "mesh '" + mesh->name() + "' has indices past its vertices; not drawn");
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(nverts * sizeof(MeshVertex)), mesh->vertices.data(),
               GL_DYNAMIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
               mesh->indices.data(), GL_DYNAMIC_DRAW);
  // Unbound so that a later index-buffer bind does not alter this mesh's vertex array.
  glBindVertexArray(0);
  // Whole triangles only: 8 indices give a count of 6.
  g.count = valid ? static_cast<GLsizei>(mesh->indices.size() - mesh->indices.size() % 3) : 0;
  // Noted for a rejected mesh too, so its indices are not checked again until it changes.
  g.version = mesh->version();
  return g;
}

// `t` must not be null; sampleId() tests for that before calling.
GlTexture& GlResourceCache::texture(const TextureRef& t) {
  GlTexture& g = textures_[t.get()];
  if (!sameOwner(g.owner, t)) {
    g = GlTexture{};
    g.owner = t;
  }
  if (t->isRenderTarget()) {
    if (!g.fbo || g.w != t->width() || g.h != t->height()) createTarget(g, t->width(), t->height());
    return g;
  }
  if (g.tex && g.version == t->version()) return g;
  const Image& img = t->image();
  if (!g.tex) g.tex = gl::Texture(gl::genTexture());
  state_.bindForUpload(g.tex.get());
  // Widened before multiplying, so large images do not overflow int, and negative sizes count as
  // 0. A 2 x 2 image needs 16 bytes.
  const size_t need = static_cast<size_t>(std::max(img.width, 0)) * static_cast<size_t>(std::max(img.height, 0)) * 4;
  // A buffer shorter than its stated size would be read past its end, so a single magenta pixel is
  // uploaded instead. The entry's size then describes that pixel, not the image.
  if (img.empty() || img.rgba.size() < need) {
    const uint8_t m[4] = {255, 0, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, m);
    g.w = g.h = 1;
  } else {
    // Flipped in a copy, since GL takes the first row as the bottom one and the source image must
    // stay as it is. Bytes beyond `need` are left out.
    std::vector<uint8_t> rows(img.rgba.begin(), img.rgba.begin() + static_cast<std::ptrdiff_t>(need));
    flipRows(rows, img.width, img.height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    g.w = img.width;
    g.h = img.height;
  }
  // The minifying filter below reads the mipmaps, so they are rebuilt after each upload.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  g.version = t->version();
  return g;
}

gl::Texture GlResourceCache::makeColorTexture(int w, int h) {
  gl::Texture t(gl::genTexture());
  state_.bindForUpload(t.get());
  // Only allocates: the contents are undefined until something is drawn, copied or cleared into
  // it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// Replaces texture, depth buffer and framebuffer together, so GL names taken from the entry before
// a resize are no longer good, and the old picture is lost.
void GlResourceCache::createTarget(GlTexture& g, int w, int h) {
  // May run in the middle of a view (a target sampled as a texture): keep the bindings.
  GLint drawFbo = 0, readFbo = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  g.tex = makeColorTexture(w, h);
  g.depth = gl::Renderbuffer(gl::genRenderbuffer());
  glBindRenderbuffer(GL_RENDERBUFFER, g.depth.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  g.fbo = gl::Framebuffer(gl::genFramebuffer());
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.tex.get(), 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth.get());
  g.w = w;
  g.h = h;
  // A new target starts cleared rather than with whatever the memory held.
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys both the scissor test and the depth mask. The mask is set through the state
  // cache, so its record stays true and the next draw can change it back.
  state_.setDepthWrite(true);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
}

GlMaterial& GlResourceCache::material(const Material* m, const Shader* shader) {
  GlMaterial& g = materials_[m];
  if (!sameOwner(g.owner, m)) {
    g = GlMaterial{};
    g.owner = m->weak_from_this();
  }
  // The values depend on the shader as well as the material, so a material used with two shaders
  // in turn is resolved again at each switch.
  if (g.version == m->version() && g.shader == shader) return g;
  g.values.clear();
  // Kept in the order of the shader's properties, so index i here and in GlProgram::props means
  // the same property.
  for (const auto& prop : shader->properties) g.values.push_back(m->effective(prop));
  g.version = m->version();
  g.shader = shader;
  return g;
}

GLuint GlResourceCache::defaultTexture(const ShaderProperty& p) const {
  switch (p.defaultTexture) {
    case TextureDefault::White: return white_.get();
    case TextureDefault::Black: return black_.get();
    case TextureDefault::Clear: return clear_.get();
  }
  return white_.get();
}

GLuint GlResourceCache::sampleId(const TextureRef& t, GLuint fallback, const Texture* drawing, GLuint substitute) {
  if (!t) return fallback;
  // Sampling a texture while drawing into it is undefined in GL, so another one takes its place. A
  // `substitute` of 0 means none was given.
  if (t.get() == drawing) return substitute ? substitute : black_.get();
  // May upload or create the texture, which changes the active texture unit.
  return texture(t).tex.get();
}

// References returned earlier by mesh(), texture() or material() may dangle after this, so call it
// between frames, as endFrame() does.
void GlResourceCache::sweep() {
  eraseGone(meshes_);
  eraseGone(textures_);
  eraseGone(materials_);
}

}  // namespace fp
