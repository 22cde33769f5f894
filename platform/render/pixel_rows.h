// flipRows: turns RGBA8 rows upside down in place. Images keep their top row first, GL
// its bottom row (v = 0) first; uploads and read-backs go through this.
#pragma once

#include <cstdint>
#include <vector>

namespace fp {

void flipRows(std::vector<uint8_t>& rgba, int w, int h);

}  // namespace fp
