#include "tools/brush_stamp.h"

#include <algorithm>
#include <cmath>


namespace fp {

namespace {

// A centre held so the stamp lies inside [0, size]; a brush wider than that is centred.
float holdInside(float c, float half, int size) {
  const float lo = half, hi = static_cast<float>(size) - half;
  if (lo > hi) return static_cast<float>(size) / 2;
  return std::clamp(c, lo, hi);
}

}  // namespace

std::vector<Vec2> stampCentres(Vec2 last, Vec2 current, int brushSize, int width, int height) {
  const int size = std::max(brushSize, 1);
  const float half = static_cast<float>(size) / 2;
  const float d = glm::length(current - last);
  int n = 1;
  if (std::isfinite(d)) n = std::max(1, 2 * static_cast<int>(std::floor(d / static_cast<float>(size))));
  std::vector<Vec2> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Vec2 c = last + (current - last) * (static_cast<float>(i) / static_cast<float>(n));
    out.emplace_back(holdInside(c.x, half, width), holdInside(c.y, half, height));
  }
  return out;
}

void writeStamp(Image& picture, const Image& stamp, Vec2 centre) {
  if (picture.empty() || stamp.empty()) return;
  const int x0 = static_cast<int>(std::floor(centre.x - static_cast<float>(stamp.width) / 2));
  const int y0 = static_cast<int>(std::floor(centre.y - static_cast<float>(stamp.height) / 2));
  // The part of the stamp that lies on the picture, in stamp pixels.
  const int xFrom = std::max(0, -x0), xTo = std::min(stamp.width, picture.width - x0);
  const int yFrom = std::max(0, -y0), yTo = std::min(stamp.height, picture.height - y0);
  if (xFrom >= xTo || yFrom >= yTo) return;
  const size_t rowBytes = static_cast<size_t>(xTo - xFrom) * 4;
  for (int y = yFrom; y < yTo; ++y) {
    // Rows are stored top first; y counts from the bottom.
    const size_t src = (static_cast<size_t>(stamp.height - 1 - y) * static_cast<size_t>(stamp.width) + static_cast<size_t>(xFrom)) * 4;
    const size_t dst = (static_cast<size_t>(picture.height - 1 - (y0 + y)) * static_cast<size_t>(picture.width) +
                        static_cast<size_t>(x0 + xFrom)) * 4;
    std::copy_n(stamp.rgba.begin() + static_cast<std::ptrdiff_t>(src), rowBytes,
                picture.rgba.begin() + static_cast<std::ptrdiff_t>(dst));
  }
}

}  // namespace fp
