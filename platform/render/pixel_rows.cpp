/*
 * Reverses the row order by swapping rows from both ends towards the middle through a one-row
 * buffer.
 */
#include "platform/render/pixel_rows.h"

#include <cstring>

namespace fp {

void flipRows(std::vector<uint8_t>& rgba, int w, int h) {
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> tmp(row);
  // With an odd height the middle row stays put: for h = 5, rows 0 and 4 swap, then 1 and 3. The
  // buffer must hold w * h * 4 bytes; this is not checked.
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(h - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

}  // namespace fp
