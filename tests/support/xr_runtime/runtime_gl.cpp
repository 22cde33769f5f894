// Swapchain images live in the program's GL context (current on this thread whenever
// the program calls into a swapchain), so the runtime makes plain textures there.
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/support/xr_runtime/runtime_objects.h"

namespace fp::xrtest {

// Gives each image immutable storage with a single mip level. Size and format cannot change
// afterwards, so another size needs new textures. The format is passed on unchanged and must be a
// sized one, as glTexStorage2D requires.
void makeImages(Swapchain& s, int count) {
  s.images.resize(static_cast<size_t>(count));
  glGenTextures(count, s.images.data());
  for (uint32_t t : s.images) {
    glBindTexture(GL_TEXTURE_2D, t);
    glTexStorage2D(GL_TEXTURE_2D, 1, static_cast<GLenum>(s.format), s.width, s.height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

void freeImages(Swapchain& s) {
  // Clearing the list afterwards makes a second call harmless: it finds no names to delete.
  if (!s.images.empty()) glDeleteTextures(static_cast<GLsizei>(s.images.size()), s.images.data());
  s.images.clear();
}

void writeImagePng(const Swapchain& s, int image, const std::string& file) {
  // An index of -1, the start value of leftEyeImage, ends here and no file is written.
  if (image < 0 || static_cast<size_t>(image) >= s.images.size()) return;
  std::vector<unsigned char> rgba(static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 4);
  glBindTexture(GL_TEXTURE_2D, s.images[static_cast<size_t>(image)]);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  // GL images start at the bottom row; pictures at the top.
  const int stride = s.width * 4;
  // Starts at the last row and steps backwards. For 320 x 240 the stride is 1280, so reading
  // begins at byte 305920 and ends with the row at byte 0.
  stbi_write_png(file.c_str(), s.width, s.height, 4, rgba.data() + static_cast<size_t>(stride) * (s.height - 1),
                 -stride);
}

double depthCovered(const Swapchain& s, int image) {
  // Empty sizes return early because the share is divided by the texel count.
  if (image < 0 || static_cast<size_t>(image) >= s.images.size() || s.width <= 0 || s.height <= 0) return 0;
  std::vector<float> depth(static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
  glBindTexture(GL_TEXTURE_2D, s.images[static_cast<size_t>(image)]);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  size_t near = 0;
  // The limit sits just under 1 so that rounding in a far-plane texel does not count as covered.
  // Depths 0.2, 0.5, 1 and 1 give 0.5.
  for (float d : depth) near += d < 0.99999f ? 1 : 0;
  return static_cast<double>(near) / static_cast<double>(depth.size());
}

// The rightmost factor acts first, which gives the order z, x, y. Angles (0, 90, 0) turn forward
// from -z to -x.
glm::quat fromEuler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

XrPosef toXr(const Pose& p) {
  XrPosef x;
  x.position = {p.position.x, p.position.y, p.position.z};
  x.orientation = {p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w};
  return x;
}

}  // namespace fp::xrtest
