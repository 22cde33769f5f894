/*
 * Pixels are stored as bytes and handed out as floats from 0 to 1, with out-of-range reads giving
 * transparent black and out-of-range writes doing nothing. Bilinear sampling is built on the same
 * pixel read, after clamping its coordinates to the picture.
 */
#include "platform/render/image.h"

#include <algorithm>
#include <cmath>

namespace fp {

namespace {
// Clamping comes first so the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Image::Image(int w, int h, Color fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  const uint8_t c[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
  for (size_t i = 0; i < rgba.size(); i += 4) std::copy(c, c + 4, rgba.begin() + static_cast<std::ptrdiff_t>(i));
}

Color Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  // An image may have a size but no bytes, as a render target's does, so the buffer length is
  // checked too.
  if (i + 3 >= rgba.size()) return {0, 0, 0, 0};
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

void Image::setPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  if (i + 3 >= rgba.size()) return;
  rgba[i] = toByte(c.r);
  rgba[i + 1] = toByte(c.g);
  rgba[i + 2] = toByte(c.b);
  rgba[i + 3] = toByte(c.a);
}

Color Image::sample(const Vec2& uv) const {
  if (empty()) return {0, 0, 0, 0};
  // v runs up, rows run down: row 0 is v = 1.
  const float fx = std::clamp(uv.x, 0.0f, 1.0f) * static_cast<float>(width) - 0.5f;
  // The half-pixel shift puts whole numbers at pixel centres: with height 4 and v = 0.5, fy is
  // 1.5, an even mix of rows 1 and 2.
  const float fy = (1.0f - std::clamp(uv.y, 0.0f, 1.0f)) * static_cast<float>(height) - 0.5f;
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0);
  const float ty = fy - static_cast<float>(y0);
  // At u = 0, x0 is -1; clamping repeats the edge column instead of blending in transparent black.
  auto at = [&](int x, int y) { return pixel(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1)); };
  const Color top = glm::mix(at(x0, y0), at(x0 + 1, y0), tx);
  const Color bottom = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
  return glm::mix(top, bottom, ty);
}

}  // namespace fp
