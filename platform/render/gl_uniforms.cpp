/*
 * Property values, shadow flags and packed blocks go to GL only when they differ from a record
 * kept beside the program or material, so repeated draws cost comparisons instead of GL calls. The
 * plain uniform calls write to whichever program is current, so the caller has to make p current
 * first. Properties are paired by index: slot i of the program, value i of the material and
 * property i of the shader describe the same thing. Values placed in a uniform block take another
 * path, from packBlock through upload.
 */
#include "platform/render/gl_uniforms.h"

#include <cstring>

#include "platform/render/gl_program_cache.h"
#include "platform/render/gl_resource_cache.h"
#include "platform/render/gl_state_cache.h"
#include "platform/render/renderer.h"

namespace fp {

void GlUniforms::uploadView(GlProgram& p, const ViewDesc& v, const Mat4& viewProj) {
  if (p.viewSerial == viewSerial_) return;
  p.viewSerial = viewSerial_;
  // -1 equals neither 0 nor 1, so the next setShadowOn for this program is sure to upload.
  p.lastShadowOn = -1;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(p.eye, 1, glm::value_ptr(v.eye));
  glUniform3fv(p.forward, 1, glm::value_ptr(v.forward));
  glUniform1f(p.ortho, v.orthographic ? 1.0f : 0.0f);
  // Normalising a zero vector would divide by zero, so a light without a direction shines straight
  // down.
  const Vec3 dir = glm::length(v.light.direction) > 0 ? glm::normalize(v.light.direction) : Vec3(0, -1, 0);
  glUniform3fv(p.lightDir, 1, glm::value_ptr(dir));
  const Vec3 lc = v.light.enabled ? Vec3(v.light.color) * v.light.intensity : Vec3(0);
  glUniform3fv(p.lightColor, 1, glm::value_ptr(lc));
  glUniform3fv(p.ambient, 1, glm::value_ptr(Vec3(v.ambient)));
  glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(v.light.shadowViewProj));
  glUniform1f(p.shadowStrength, v.light.shadowStrength);
}

void GlUniforms::uploadMaterial(GlProgram& p, const GlMaterial& mg, const Shader& shader, const Texture* drawing,
                                GLuint substitute, const TextureRef* mainTexOverride) {
  for (size_t i = 0; i < p.props.size() && i < mg.values.size(); ++i) {
    const GlPropertySlot& u = p.props[i];
    const PropertyValue& v = mg.values[i];
    if (u.type == PropertyType::Texture) {
      // A negative unit means there is nowhere to bind, so the slot is passed over.
      if (u.unit < 0) continue;
      const ShaderProperty& sp = shader.properties[i];
      const TextureRef& t = (mainTexOverride && sp.name == "_MainTex") ? *mainTexOverride : v.texture;
      state_.bindTexture(u.unit, resources_.sampleId(t, resources_.defaultTexture(sp), drawing, substitute));
      continue;
    }
    if (u.location < 0) continue;  // absent, or in the material block
    // A float is widened to (f, 0, 0, 0), so one comparison with p.last serves both types; p.last
    // needs an entry for each slot visited.
    const Vec4 now = u.type == PropertyType::Float ? Vec4(v.f, 0, 0, 0) : v.v;
    if (now == p.last[i]) continue;
    p.last[i] = now;
    if (u.type == PropertyType::Float)
      glUniform1f(u.location, now.x);
    else
      glUniform4fv(u.location, 1, glm::value_ptr(now));
  }
}

void GlUniforms::setShadowOn(GlProgram& p, bool on) {
  const float so = on ? 1.0f : 0.0f;
  if (so == p.lastShadowOn) return;
  glUniform1f(p.shadowOn, so);
  p.lastShadowOn = so;
}

void GlUniforms::refreshBlock(const GlProgram& p, GlMaterial& mg) {
  // The packed bytes depend on the layout as well as the values, so a change of program repacks
  // the block even when the material's version is the same.
  if (mg.blockLayout == &p && mg.blockVersion == mg.version && mg.block) return;
  packBlock(p, mg, mg.bytes);
  upload(mg.block, mg.bytes.data(), mg.bytes.size());
  mg.blockLayout = &p;
  mg.blockVersion = mg.version;
  state_.forgetMaterialBlock();
}

void GlUniforms::bindBlockBytes(gl::Buffer& buffer, const std::vector<uint8_t>& bytes) {
  upload(buffer, bytes.data(), bytes.size());
  state_.forgetMaterialBlock();
  state_.bindMaterialBlock(buffer.get());
}

void GlUniforms::packBlock(const GlProgram& p, const GlMaterial& mg, std::vector<uint8_t>& data) {
  // Zero filling gives padding and skipped properties a defined value.
  data.assign(static_cast<size_t>(p.blockSize), 0);
  for (size_t i = 0; i < p.props.size() && i < mg.values.size(); ++i) {
    const GlPropertySlot& u = p.props[i];
    if (u.offset < 0) continue;
    const PropertyValue& v = mg.values[i];
    const size_t size = u.type == PropertyType::Float ? sizeof(float) : sizeof(Vec4);
    // A value that would run past the block is left out: a Vec4 at offset 8 ends at 24 and does
    // not fit a 16-byte block.
    if (static_cast<size_t>(u.offset) + size > data.size()) continue;
    const float* src = u.type == PropertyType::Float ? &v.f : glm::value_ptr(v.v);
    std::memcpy(data.data() + u.offset, src, size);
  }
}

void GlUniforms::upload(gl::Buffer& buffer, const void* data, size_t size) {
  if (!buffer) buffer = gl::Buffer(gl::genBuffer());
  glBindBuffer(GL_UNIFORM_BUFFER, buffer.get());
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(size), data, GL_DYNAMIC_DRAW);
}

}  // namespace fp
