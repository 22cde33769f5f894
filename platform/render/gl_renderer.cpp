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
#include "platform/render/gl_objects.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_state_cache.h"
#include "platform/render/pixel_rows.h"
#include "platform/render/same_owner.h"

namespace fp {

namespace {

constexpr int kShadowMapSize = 2048;
constexpr int kSweepEvery = 120;  // frames between sweeps of GPU objects whose owners are gone

struct MeshGpu {
  std::weak_ptr<const Mesh> owner;
  uint64_t version = std::numeric_limits<uint64_t>::max();
  gl::VertexArray vao;
  gl::Buffer vbo, ibo;
  GLsizei count = 0;
};

struct TextureGpu {
  std::weak_ptr<const Texture> owner;
  uint64_t version = 0;
  gl::Texture tex;
  int w = 0, h = 0;
  // render targets
  gl::Framebuffer fbo;
  gl::Renderbuffer depth;
};

struct PropUniform {
  GLint location = -1;
  GLint unit = -1;    // textures
  GLint offset = -1;  // byte offset inside the "Material" uniform block
  PropertyType type = PropertyType::Float;
};

constexpr int kMaxInstances = 128;

struct ProgramGpu {
  std::weak_ptr<const Shader> owner;
  gl::Program program;
  bool failed = false;
  GLint model = -1, viewProj = -1, normal = -1, eye = -1, forward = -1, ortho = -1;
  GLint lightDir = -1, lightColor = -1, ambient = -1, shadowMatrix = -1, shadowMap = -1, shadowOn = -1,
        shadowStrength = -1;
  GLint texture = -1, alphaTexture = -1, clip = -1;  // UI
  std::vector<PropUniform> props;
  GLint blockSize = 0;  // 0: no material block
  int capacity = 0;     // instanced variants: objects per draw
  GLint stride = 0;     // instanced variants: bytes per object in the material block
  // What was last uploaded, so unchanged values are not sent again.
  std::vector<Vec4> last;
  uint64_t viewSerial = 0;
  float lastShadowOn = -1;
};

struct MaterialGpu {
  std::weak_ptr<const Material> owner;
  uint64_t version = 0;
  const Shader* shader = nullptr;
  std::vector<PropertyValue> values;  // one per shader property
  gl::Buffer block;                   // the material block's contents
  std::vector<uint8_t> bytes;         // the same, on the CPU (copied into instanced draws)
  const void* blockLayout = nullptr;  // the program whose layout `block` follows
  uint64_t blockVersion = 0;
};

}  // namespace

struct GlRenderer::Impl {
  std::unique_ptr<GlContext> context;
  Log& log;
  int width = 0, height = 0;
  uint64_t frame = 0;
  uint64_t viewSerial = 0;
  RenderStats stats, current;

  gl::Framebuffer screenFbo;
  gl::Texture screenColor;
  gl::Renderbuffer screenDepth;
  gl::Framebuffer shadowFbo;
  gl::Texture shadowMap;
  gl::Framebuffer scratchFbo;
  gl::Texture scratchColor;
  int scratchW = 0, scratchH = 0;

  gl::Texture white, black, clear;
  gl::VertexArray uiVao;
  gl::Buffer uiVbo, uiIbo;
  std::shared_ptr<Mesh> blitQuad;

  std::shared_ptr<Shader> placeholderShader, shadowShader, uiShader, copyShader;
  std::unordered_map<const void*, MeshGpu> meshes;
  std::unordered_map<const void*, TextureGpu> textures;
  std::unordered_map<const void*, ProgramGpu> programs;
  std::unordered_map<const void*, ProgramGpu> instanced;  // instanced variants by shader
  std::unordered_map<const void*, MaterialGpu> materials;

  GlStateCache state;
  gl::Buffer blitBlock;
  gl::Buffer instanceBlock, batchMaterials;
  std::vector<Mat4> instanceData;
  std::vector<uint8_t> instanceBytes, materialBytes;
  std::vector<char> drawn;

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
    auto tex1 = [this](gl::Texture& t, const uint8_t rgba[4]) {
      t = gl::Texture(gl::genTexture());
      state.bindForUpload(t.get());
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    };
    const uint8_t w1[4] = {255, 255, 255, 255}, b1[4] = {0, 0, 0, 255}, c1[4] = {0, 0, 0, 0};
    tex1(white, w1);
    tex1(black, b1);
    tex1(clear, c1);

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

    auto builtin = [](const char* name, const char* vs, const char* fs) {
      auto s = std::make_shared<Shader>();
      s->name = name;
      s->vertexSource = vs;
      s->fragmentSource = fs;
      return s;
    };
    placeholderShader = builtin("Placeholder", builtin::kPlaceholderVertex, builtin::kPlaceholderFragment);
    placeholderShader->placeholder = true;
    shadowShader = builtin("ShadowDepth", builtin::kShadowVertex, builtin::kShadowFragment);
    uiShader = builtin("UI", builtin::kUiVertex, builtin::kUiFragment);
    copyShader = builtin("Copy", builtin::kCopyVertex, builtin::kCopyFragment);
    auto copyProp = ShaderProperty{"_MainTex", PropertyType::Texture, "_MainTex"};
    copyShader->properties.push_back(copyProp);
    for (auto* s : {placeholderShader.get(), shadowShader.get(), uiShader.get(), copyShader.get()}) {
      std::string why;
      auto p = gl::buildProgram(s->vertexSource, s->fragmentSource, &why);
      if (!p) {
        if (error) *error = "built-in shader " + s->name + ": " + why;
        return false;
      }
    }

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

  // ---------- resources

  MeshGpu& meshGpu(const std::shared_ptr<const Mesh>& mesh) {
    MeshGpu& g = meshes[mesh.get()];
    if (!sameOwner(g.owner, mesh)) {
      g = MeshGpu{};
      g.owner = mesh;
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
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    } else {
      glBindVertexArray(g.vao.get());
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo.get());
    }
    // Indices that point past the vertices would read out of bounds: drop the mesh.
    const auto nverts = mesh->vertices.size();
    const bool valid = std::all_of(mesh->indices.begin(), mesh->indices.end(), [&](uint32_t i) { return i < nverts; });
    if (!valid) log.warningOnce("mesh-index:" + mesh->name(), "mesh '" + mesh->name() + "' has indices past its vertices; not drawn");
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(nverts * sizeof(MeshVertex)), mesh->vertices.data(),
                 GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    g.count = valid ? static_cast<GLsizei>(mesh->indices.size() - mesh->indices.size() % 3) : 0;
    g.version = mesh->version();
    return g;
  }

  TextureGpu& textureGpu(const TextureRef& t) {
    TextureGpu& g = textures[t.get()];
    if (!sameOwner(g.owner, t)) {
      g = TextureGpu{};
      g.owner = t;
    }
    if (t->isRenderTarget()) {
      if (!g.fbo || g.w != t->width() || g.h != t->height()) createTarget(g, t->width(), t->height());
      return g;
    }
    if (g.tex && g.version == t->version()) return g;
    const Image& img = t->image();
    if (!g.tex) g.tex = gl::Texture(gl::genTexture());
    state.bindForUpload(g.tex.get());
    const size_t need = static_cast<size_t>(std::max(img.width, 0)) * static_cast<size_t>(std::max(img.height, 0)) * 4;
    if (img.empty() || img.rgba.size() < need) {
      const uint8_t m[4] = {255, 0, 255, 255};
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, m);
      g.w = g.h = 1;
    } else {
      // Images are stored top row first; GL's first row is v = 0, the bottom.
      std::vector<uint8_t> rows(img.rgba.begin(), img.rgba.begin() + static_cast<std::ptrdiff_t>(need));
      flipRows(rows, img.width, img.height);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
      g.w = img.width;
      g.h = img.height;
    }
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.version = t->version();
    return g;
  }

  void createTarget(TextureGpu& g, int w, int h) {
    // May run in the middle of a view (a target sampled as a texture): keep the bindings.
    GLint drawFbo = 0, readFbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    g.tex = gl::Texture(gl::genTexture());
    state.bindForUpload(g.tex.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
    state.setDepthWrite(true);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
  }

  // Sources with `defines` placed after their #version line.
  static std::string withDefines(const std::string& source, const std::string& defines) {
    if (defines.empty()) return source;
    const size_t eol = source.find('\n');
    if (source.rfind("#version", 0) != 0 || eol == std::string::npos) return defines + source;
    return source.substr(0, eol + 1) + defines + source.substr(eol + 1);
  }

  // Compiles and links `shader` (with `defines`) into `p` and looks up its uniforms.
  bool linkProgram(ProgramGpu& p, const Shader& shader, const std::string& defines, std::string* why) {
    p.program = gl::buildProgram(withDefines(shader.vertexSource, defines), withDefines(shader.fragmentSource, defines), why);
    if (!p.program) return false;
    const GLuint id = p.program.get();
    auto loc = [id](const char* n) { return glGetUniformLocation(id, n); };
    p.model = loc("fp_Model");
    p.viewProj = loc("fp_ViewProj");
    p.normal = loc("fp_NormalMatrix");
    p.eye = loc("fp_Eye");
    p.forward = loc("fp_ViewForward");
    p.ortho = loc("fp_Orthographic");
    p.lightDir = loc("fp_LightDir");
    p.lightColor = loc("fp_LightColor");
    p.ambient = loc("fp_Ambient");
    p.shadowMatrix = loc("fp_ShadowMatrix");
    p.shadowMap = loc("fp_ShadowMap");
    p.shadowOn = loc("fp_ShadowOn");
    p.shadowStrength = loc("fp_ShadowStrength");
    p.texture = loc("fp_Texture");
    p.alphaTexture = loc("fp_AlphaTexture");
    p.clip = loc("fp_Clip");
    glUseProgram(id);
    state.programUsed(id);
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, kShadowUnit);
    if (p.texture >= 0) glUniform1i(p.texture, 0);
    GLint unit = 0;
    for (const auto& prop : shader.properties) {
      PropUniform u;
      u.type = prop.type;
      u.location = loc((prop.uniform.empty() ? prop.name : prop.uniform).c_str());
      if (prop.type == PropertyType::Texture) {
        if (unit < kMaxMaterialTextures) {
          u.unit = unit++;
          if (u.location >= 0) glUniform1i(u.location, u.unit);
        } else {
          log.warningOnce("shader-units:" + shader.name, "shader '" + shader.name + "' has more textures than units");
        }
      }
      p.props.push_back(u);
    }
    const GLuint block = glGetUniformBlockIndex(id, "Material");
    if (block != GL_INVALID_INDEX) {
      glUniformBlockBinding(id, block, kMaterialBinding);
      glGetActiveUniformBlockiv(id, block, GL_UNIFORM_BLOCK_DATA_SIZE, &p.blockSize);
      for (size_t i = 0; i < shader.properties.size(); ++i) {
        const auto& prop = shader.properties[i];
        if (prop.type == PropertyType::Texture) continue;
        const std::string n = prop.uniform.empty() ? prop.name : prop.uniform;
        // A plain member of the block, or a member of its MaterialData struct.
        for (const std::string& candidate : {n, "fp_material." + n}) {
          const char* names[1] = {candidate.c_str()};
          GLuint index = GL_INVALID_INDEX;
          glGetUniformIndices(id, 1, names, &index);
          if (index == GL_INVALID_INDEX) continue;
          GLint inBlock = -1, offset = -1;
          glGetActiveUniformsiv(id, 1, &index, GL_UNIFORM_BLOCK_INDEX, &inBlock);
          glGetActiveUniformsiv(id, 1, &index, GL_UNIFORM_OFFSET, &offset);
          if (inBlock == static_cast<GLint>(block)) {
            p.props[i].offset = offset;
            p.props[i].location = -1;
          }
          break;
        }
      }
    }
    const GLuint instances = glGetUniformBlockIndex(id, "Instances");
    if (instances != GL_INVALID_INDEX) glUniformBlockBinding(id, instances, kInstanceBinding);
    p.last.assign(p.props.size(), Vec4(std::numeric_limits<float>::quiet_NaN()));
    return true;
  }

  ProgramGpu& programGpu(const Shader* shader, const std::shared_ptr<const Shader>& owner) {
    ProgramGpu& p = programs[shader];
    if (p.program || p.failed) {
      if (owner && !sameOwner(p.owner, owner)) {
        p = ProgramGpu{};
        instanced.erase(shader);
      } else {
        return p.failed ? programGpu(placeholderShader.get(), placeholderShader) : p;
      }
    }
    p.owner = owner;
    std::string why;
    if (!linkProgram(p, *shader, "", &why)) {
      p.failed = true;
      ++current.shaderFailures;
      log.warning("shader '" + shader->name + "' does not compile, drawing magenta instead: " + why);
      return programGpu(placeholderShader.get(), placeholderShader);
    }
    return p;
  }

  // The instanced variant of a shader that offers one (FP_INSTANCED), else nullptr.
  ProgramGpu* instancedGpu(const Shader* shader, const ProgramGpu& plain) {
    auto it = instanced.find(shader);
    if (it == instanced.end()) {
      ProgramGpu& p = instanced[shader];
      p.owner = plain.owner;
      const bool offered = shader->vertexSource.find("FP_INSTANCED") != std::string::npos;
      const GLint stride = shader == shadowShader.get() ? 0 : plain.blockSize;
      GLint maxBlock = 16384;
      glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &maxBlock);
      // Instances block: two mat4 per object; Material block: one MaterialData each.
      const int perObject = std::max<int>(stride, 2 * static_cast<int>(sizeof(Mat4)));
      p.capacity = std::min(kMaxInstances, maxBlock / std::max(perObject, 1));
      p.stride = stride;
      std::string why;
      const std::string defines =
          "#define FP_INSTANCED 1\n#define FP_MAX_INSTANCES " + std::to_string(p.capacity) + "\n";
      if (!offered || p.capacity < 2 || (stride == 0 && shader != shadowShader.get()) ||
          !linkProgram(p, *shader, defines, &why)) {
        if (offered && !why.empty())
          log.warningOnce("instanced:" + shader->name, "shader '" + shader->name + "' has no working instanced variant: " + why);
        p.failed = true;
      }
      it = instanced.find(shader);
    }
    return it->second.failed ? nullptr : &it->second;
  }

  MaterialGpu& materialGpu(const std::shared_ptr<const Material>& m, const Shader* shader) {
    MaterialGpu& g = materials[m.get()];
    if (!sameOwner(g.owner, m)) {
      g = MaterialGpu{};
      g.owner = m;
      g.version = 0;
    }
    if (g.version == m->version() && g.shader == shader) return g;
    g.values.clear();
    for (const auto& prop : shader->properties) g.values.push_back(m->effective(prop));
    g.version = m->version();
    g.shader = shader;
    return g;
  }

  // Fills `block` with the material's values in the program's block layout.
  static void packBlock(const ProgramGpu& p, const MaterialGpu& mg, std::vector<uint8_t>& data) {
    data.assign(static_cast<size_t>(p.blockSize), 0);
    for (size_t i = 0; i < p.props.size() && i < mg.values.size(); ++i) {
      const PropUniform& u = p.props[i];
      if (u.offset < 0) continue;
      const PropertyValue& v = mg.values[i];
      const size_t size = u.type == PropertyType::Float ? sizeof(float) : sizeof(Vec4);
      if (static_cast<size_t>(u.offset) + size > data.size()) continue;
      const float* src = u.type == PropertyType::Float ? &v.f : glm::value_ptr(v.v);
      std::memcpy(data.data() + u.offset, src, size);
    }
  }

  static void upload(gl::Buffer& buffer, const void* data, size_t size) {
    if (!buffer) buffer = gl::Buffer(gl::genBuffer());
    glBindBuffer(GL_UNIFORM_BUFFER, buffer.get());
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(size), data, GL_DYNAMIC_DRAW);
  }

  // The material's block in the plain program's layout, packed and uploaded when stale.
  void refreshBlock(const ProgramGpu& p, MaterialGpu& mg) {
    if (mg.blockLayout == &p && mg.blockVersion == mg.version && mg.block) return;
    packBlock(p, mg, mg.bytes);
    upload(mg.block, mg.bytes.data(), mg.bytes.size());
    mg.blockLayout = &p;
    mg.blockVersion = mg.version;
    state.forgetMaterialBlock();
  }

  GLuint defaultTexture(const ShaderProperty& p) const {
    switch (p.defaultTexture) {
      case TextureDefault::White: return white.get();
      case TextureDefault::Black: return black.get();
      case TextureDefault::Clear: return clear.get();
    }
    return white.get();
  }

  // The GL texture to sample for `t`; a texture that is being drawn into reads as black.
  GLuint sampleId(const TextureRef& t, GLuint fallback, const Texture* drawing, GLuint substitute) {
    if (!t) return fallback;
    if (t.get() == drawing) return substitute ? substitute : black.get();
    return textureGpu(t).tex.get();
  }

  // ---------- targets

  // Binds the target's framebuffer; returns its size.
  std::pair<int, int> bindTarget(const TextureRef& target) {
    if (!target || !target->isRenderTarget()) {
      if (target) log.warningOnce("not-a-target:" + target->name(), "texture '" + target->name() + "' is not a render target; drawing to the screen");
      glBindFramebuffer(GL_FRAMEBUFFER, screenFbo.get());
      return {width, height};
    }
    TextureGpu& g = textureGpu(target);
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

  // ---------- drawing

  void uploadView(ProgramGpu& p, const ViewDesc& v, const Mat4& viewProj) {
    if (p.viewSerial == viewSerial) return;
    p.viewSerial = viewSerial;
    p.lastShadowOn = -1;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(p.eye, 1, glm::value_ptr(v.eye));
    glUniform3fv(p.forward, 1, glm::value_ptr(v.forward));
    glUniform1f(p.ortho, v.orthographic ? 1.0f : 0.0f);
    const Vec3 dir = glm::length(v.light.direction) > 0 ? glm::normalize(v.light.direction) : Vec3(0, -1, 0);
    glUniform3fv(p.lightDir, 1, glm::value_ptr(dir));
    const Vec3 lc = v.light.enabled ? Vec3(v.light.color) * v.light.intensity : Vec3(0);
    glUniform3fv(p.lightColor, 1, glm::value_ptr(lc));
    glUniform3fv(p.ambient, 1, glm::value_ptr(Vec3(v.ambient)));
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(v.light.shadowViewProj));
    glUniform1f(p.shadowStrength, v.light.shadowStrength);
  }

  void uploadMaterial(ProgramGpu& p, const MaterialGpu& mg, const Shader& shader, const Texture* drawing,
                      GLuint substitute, const TextureRef* mainTexOverride) {
    for (size_t i = 0; i < p.props.size() && i < mg.values.size(); ++i) {
      const PropUniform& u = p.props[i];
      const PropertyValue& v = mg.values[i];
      if (u.type == PropertyType::Texture) {
        if (u.unit < 0) continue;
        const ShaderProperty& sp = shader.properties[i];
        const TextureRef& t = (mainTexOverride && sp.name == "_MainTex") ? *mainTexOverride : v.texture;
        state.bindTexture(u.unit, sampleId(t, defaultTexture(sp), drawing, substitute));
        continue;
      }
      if (u.location < 0) continue;  // absent, or in the material block
      const Vec4 now = u.type == PropertyType::Float ? Vec4(v.f, 0, 0, 0) : v.v;
      if (now == p.last[i]) continue;
      p.last[i] = now;
      if (u.type == PropertyType::Float)
        glUniform1f(u.location, now.x);
      else
        glUniform4fv(u.location, 1, glm::value_ptr(now));
    }
  }

  void drawItem(const DrawItem& item, const ViewDesc& view, const Mat4& viewProj, bool shadowPass) {
    if (!item.mesh || !item.material) return;
    MeshGpu& mesh = meshGpu(item.mesh);
    if (mesh.count == 0) return;
    const Material& mat = *item.material;
    ProgramGpu* p = nullptr;
    const Shader* shader = nullptr;
    if (shadowPass) {
      p = &programGpu(shadowShader.get(), shadowShader);
      shader = shadowShader.get();
    } else {
      shader = mat.shader() ? mat.shader().get() : placeholderShader.get();
      p = &programGpu(shader, mat.shader() ? mat.shader() : std::shared_ptr<const Shader>(placeholderShader));
      if (programs[shader].failed) shader = placeholderShader.get();
    }
    state.useProgram(p->program.get());
    uploadView(*p, view, viewProj);
    if (!shadowPass) {
      MaterialGpu& mg = materialGpu(item.material, shader);
      if (p->blockSize > 0) {
        refreshBlock(*p, mg);
        state.bindMaterialBlock(mg.block.get());
      }
      uploadMaterial(*p, mg, *shader, view.target.get(), 0, nullptr);
      const float so = (view.light.shadows && item.receiveShadows) ? 1.0f : 0.0f;
      if (so != p->lastShadowOn) {
        glUniform1f(p->shadowOn, so);
        p->lastShadowOn = so;
      }
      state.setBlend(mat.blend());
      state.setDepthWrite(!mat.transparent());
      state.setCull(mat.cullBackFaces());
      const glm::mat3 nm = glm::inverseTranspose(glm::mat3(item.model));
      glUniformMatrix3fv(p->normal, 1, GL_FALSE, glm::value_ptr(nm));
    } else {
      state.setCull(mat.cullBackFaces());  // closed solids: only the faces towards the light
    }
    glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(item.model));
    glBindVertexArray(mesh.vao.get());
    glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    ++current.drawCalls;
  }

  // ---------- instancing: runs of objects with the same mesh, shader, textures and
  // states are drawn with one call, their matrices and material values in blocks.

  struct BatchInfo {
    const Shader* shader = nullptr;
    ProgramGpu* plain = nullptr;
    ProgramGpu* inst = nullptr;
  };

  BatchInfo batchInfo(const DrawItem& item, bool shadowPass) {
    BatchInfo b;
    if (!item.mesh || !item.material) return b;
    if (shadowPass) {
      b.shader = shadowShader.get();
      b.plain = &programGpu(b.shader, shadowShader);
    } else {
      const auto& sh = item.material->shader();
      if (!sh || sh->placeholder) return b;
      b.plain = &programGpu(sh.get(), sh);
      if (programs[sh.get()].failed) return b;
      b.shader = sh.get();
    }
    b.inst = instancedGpu(b.shader, *b.plain);
    return b;
  }

  // Whether b can join a run that a started.
  bool sameBatch(const DrawItem& a, const DrawItem& b, bool shadowPass, const Shader* shader) {
    if (a.mesh != b.mesh || !b.material) return false;
    if (shadowPass) return a.material->cullBackFaces() == b.material->cullBackFaces();
    const Material& ma = *a.material;
    const Material& mb = *b.material;
    if (mb.shader().get() != shader || ma.blend() != mb.blend() || ma.cullBackFaces() != mb.cullBackFaces() ||
        a.receiveShadows != b.receiveShadows)
      return false;
    if (&ma == &mb) return true;
    const MaterialGpu& ga = materialGpu(a.material, shader);
    const MaterialGpu& gb = materialGpu(b.material, shader);
    for (size_t i = 0; i < shader->properties.size() && i < ga.values.size() && i < gb.values.size(); ++i)
      if (shader->properties[i].type == PropertyType::Texture && ga.values[i].texture != gb.values[i].texture)
        return false;
    return true;
  }

  // Draws the listed items as one instanced call.
  void drawBatch(const std::vector<DrawItem>& items, const std::vector<size_t>& batch, const BatchInfo& b,
                 const ViewDesc& view, const Mat4& viewProj, bool shadowPass) {
    ProgramGpu& p = *b.inst;
    const size_t first = batch.front();
    MeshGpu& mesh = meshGpu(items[first].mesh);
    if (mesh.count == 0) return;
    const size_t n = batch.size();
    instanceData.resize(n * 2);
    for (size_t k = 0; k < n; ++k) {
      const Mat4& m = items[batch[k]].model;
      instanceData[k] = m;
      instanceData[k + n] = Mat4(glm::inverseTranspose(glm::mat3(m)));
    }
    // std140 arrays: models [0, capacity), then normal matrices [capacity, 2 capacity).
    instanceBytes.assign(static_cast<size_t>(p.capacity) * 2 * sizeof(Mat4), 0);
    std::memcpy(instanceBytes.data(), instanceData.data(), n * sizeof(Mat4));
    std::memcpy(instanceBytes.data() + static_cast<size_t>(p.capacity) * sizeof(Mat4), instanceData.data() + n,
                n * sizeof(Mat4));
    upload(instanceBlock, instanceBytes.data(), instanceBytes.size());
    glBindBufferBase(GL_UNIFORM_BUFFER, kInstanceBinding, instanceBlock.get());
    state.useProgram(p.program.get());
    uploadView(p, view, viewProj);
    if (!shadowPass) {
      const size_t stride = static_cast<size_t>(p.stride);
      materialBytes.assign(static_cast<size_t>(p.capacity) * stride, 0);
      for (size_t k = 0; k < n; ++k) {
        MaterialGpu& mg = materialGpu(items[batch[k]].material, b.shader);
        refreshBlock(*b.plain, mg);
        std::memcpy(materialBytes.data() + k * stride, mg.bytes.data(), std::min(stride, mg.bytes.size()));
      }
      upload(batchMaterials, materialBytes.data(), materialBytes.size());
      state.forgetMaterialBlock();
      state.bindMaterialBlock(batchMaterials.get());
      const DrawItem& head = items[first];
      MaterialGpu& mg = materialGpu(head.material, b.shader);
      uploadMaterial(p, mg, *b.shader, view.target.get(), 0, nullptr);
      const float so = (view.light.shadows && head.receiveShadows) ? 1.0f : 0.0f;
      if (so != p.lastShadowOn) {
        glUniform1f(p.shadowOn, so);
        p.lastShadowOn = so;
      }
      state.setBlend(head.material->blend());
      state.setDepthWrite(!head.material->transparent());
      state.setCull(head.material->cullBackFaces());
    } else {
      state.setCull(items[first].material->cullBackFaces());
    }
    glBindVertexArray(mesh.vao.get());
    glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
    ++current.drawCalls;
  }

  // Draws a sorted list, joining items into instanced calls where they allow it.
  // Opaque items may be gathered from a little further on (their order only matters
  // for early depth rejection); transparent ones only with their direct neighbours.
  void drawList(const std::vector<DrawItem>& items, const ViewDesc& view, const Mat4& viewProj, bool shadowPass) {
    constexpr size_t kLookAhead = 256;
    drawn.assign(items.size(), 0);
    std::vector<size_t> batch;
    for (size_t i = 0; i < items.size(); ++i) {
      if (drawn[i]) continue;
      drawn[i] = 1;
      const BatchInfo b = batchInfo(items[i], shadowPass);
      batch.assign(1, i);
      if (b.inst) {
        const bool ordered = !shadowPass && items[i].material->transparent();
        for (size_t j = i + 1; j < items.size() && j <= i + kLookAhead &&
                               batch.size() < static_cast<size_t>(b.inst->capacity);
             ++j) {
          if (drawn[j]) continue;
          if (sameBatch(items[i], items[j], shadowPass, b.shader)) {
            batch.push_back(j);
            drawn[j] = 1;
          } else if (ordered) {
            break;
          }
        }
      }
      if (batch.size() >= 2)
        drawBatch(items, batch, b, view, viewProj, shadowPass);
      else
        drawItem(items[i], view, viewProj, shadowPass);
    }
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
    ++viewSerial;
    ViewDesc lightView = view;
    drawList(casters, lightView, view.light.shadowViewProj, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++viewSerial;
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
    ++viewSerial;
    ViewDesc v = view;
    v.light.shadows = shadows;
    const Mat4 viewProj = view.projection * view.view;
    drawList(items, v, viewProj, false);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
  }

  void drawCanvas(const UiCanvasDraw& canvas, const Mat4& viewProj, const Mat4& model) {
    ProgramGpu& p = programGpu(uiShader.get(), uiShader);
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
      state.bindTexture(0, b.texture ? sampleId(b.texture, white.get(), nullptr, 0) : white.get());
      glUniform1f(p.alphaTexture, b.alphaTexture ? 1.0f : 0.0f);
      glUniform4fv(p.clip, 1, glm::value_ptr(b.clip));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_INT, nullptr);
      ++current.uiBatches;
      ++current.drawCalls;
    }
    glBindVertexArray(0);
  }

  // Copies a render target into the scratch texture (for blits that read their target).
  GLuint copyToScratch(const TextureGpu& t) {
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
    TextureGpu& tg = textureGpu(target);
    const GLuint substitute = copyToScratch(tg);
    const Shader* shader = material.shader() ? material.shader().get() : copyShader.get();
    ProgramGpu* p = &programGpu(shader, material.shader() ? material.shader() : std::shared_ptr<const Shader>(copyShader));
    if (programs[shader].failed) shader = placeholderShader.get();
    glBindFramebuffer(GL_FRAMEBUFFER, tg.fbo.get());
    glViewport(0, 0, tg.w, tg.h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    state.setCull(false);
    state.setBlend(material.blend());
    state.useProgram(p->program.get());
    ViewDesc v;
    ++viewSerial;
    uploadView(*p, v, Mat4(1.0f));
    // Values of a material not owned by a shared_ptr are resolved afresh each blit.
    MaterialGpu mg;
    for (const auto& prop : shader->properties) mg.values.push_back(material.effective(prop));
    if (p->blockSize > 0) {
      packBlock(*p, mg, mg.bytes);
      upload(blitBlock, mg.bytes.data(), mg.bytes.size());
      state.forgetMaterialBlock();
      state.bindMaterialBlock(blitBlock.get());
    }
    uploadMaterial(*p, mg, *shader, target.get(), substitute, &source);
    glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(Mat4(1.0f)));
    glUniformMatrix3fv(p->normal, 1, GL_FALSE, glm::value_ptr(glm::mat3(1.0f)));
    MeshGpu& q = meshGpu(blitQuad);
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

  void sweep() {
    auto prune = [](auto& map) {
      for (auto it = map.begin(); it != map.end();)
        it = it->second.owner.expired() ? map.erase(it) : std::next(it);
    };
    prune(meshes);
    prune(textures);
    prune(materials);
    for (auto it = instanced.begin(); it != instanced.end();)
      it = (it->first != shadowShader.get() && it->second.owner.expired()) ? instanced.erase(it) : std::next(it);
    for (auto it = programs.begin(); it != programs.end();) {
      const bool builtinShader = it->first == placeholderShader.get() || it->first == shadowShader.get() ||
                                 it->first == uiShader.get() || it->first == copyShader.get();
      it = (!builtinShader && it->second.owner.expired()) ? programs.erase(it) : std::next(it);
    }
  }
};

// ---------------------------------------------------------------- GlRenderer

GlRenderer::GlRenderer(Tag, std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlRenderer::~GlRenderer() {
  if (impl_ && impl_->context) {
    impl_->context->makeCurrent();
    // GPU objects go before the context that owns them.
    impl_->meshes.clear();
    impl_->textures.clear();
    impl_->programs.clear();
    impl_->instanced.clear();
    impl_->instanceBlock.reset();
    impl_->batchMaterials.reset();
    impl_->materials.clear();
    impl_->screenFbo.reset();
    impl_->screenColor.reset();
    impl_->screenDepth.reset();
    impl_->shadowFbo.reset();
    impl_->shadowMap.reset();
    impl_->scratchFbo.reset();
    impl_->scratchColor.reset();
    impl_->white.reset();
    impl_->black.reset();
    impl_->clear.reset();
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
  if (++d.frame % kSweepEvery == 0) d.sweep();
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
