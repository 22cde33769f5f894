/*
 * Packs glyph bitmaps into the alpha channel of shared pages by filling horizontal shelves, and
 * remembers where each one went. A request first looks in the map; on a miss the bitmap is
 * rendered, given a spot by the shelf search and copied in. When no page has room, a page is added
 * up to the limit, after which the pages are cleared and the generation count goes up. The page
 * list and the shelf list run in step: index i in one describes index i in the other.
 */
#include "platform/text/glyph_atlas.h"

#include <algorithm>

#include "platform/text/font_face.h"

namespace fp {

namespace {
constexpr int kPad = 1;        // empty pixels around each glyph against bleeding
constexpr int kSolidSize = 4;  // the solid block at each page's top-left
}  // namespace

GlyphAtlas::GlyphAtlas() { addPage(); }

void GlyphAtlas::addPage() {
  Image img(kPageSize, kPageSize, Color(1, 1, 1, 0));
  for (int y = 0; y < kSolidSize; ++y)
    for (int x = 0; x < kSolidSize; ++x) img.rgba[(static_cast<size_t>(y) * kPageSize + x) * 4 + 3] = 255;
  pages_.push_back(std::make_shared<Texture>(std::move(img), "glyph atlas " + std::to_string(pages_.size())));
  PageState st;
  // Shelves start at row 5, below the 4-row solid block and its padding, so no glyph overwrites
  // the block.
  st.nextY = kSolidSize + kPad;
  state_.push_back(st);
}

void GlyphAtlas::reset() {
  glyphs_.clear();
  for (size_t i = 0; i < pages_.size(); ++i) {
    Image& img = pages_[i]->editImage();
    for (size_t p = 0; p < img.rgba.size(); p += 4) img.rgba[p + 3] = 0;
    for (int y = 0; y < kSolidSize; ++y)
      for (int x = 0; x < kSolidSize; ++x) img.rgba[(static_cast<size_t>(y) * kPageSize + x) * 4 + 3] = 255;
    state_[i] = PageState{};
    state_[i].nextY = kSolidSize + kPad;
  }
  ++generation_;
}

Vec2 GlyphAtlas::solidUv(int) const {
  // The centre of the 4 x 4 block lies 2 / 1024 from the left and top edges; v runs upward, hence
  // 1 - c.
  const float c = (kSolidSize * 0.5f) / kPageSize;
  return {c, 1.0f - c};
}

bool GlyphAtlas::place(int w, int h, int& page, int& x, int& y) {
  w += kPad;
  h += kPad;
  if (w > kPageSize || h > kPageSize) return false;
  for (size_t p = 0; p < state_.size(); ++p) {
    PageState& st = state_[p];
    // Best-fitting shelf: the lowest one that is tall enough and has room.
    Shelf* best = nullptr;
    for (auto& s : st.shelves)
      if (s.height >= h && s.x + w <= kPageSize && (!best || s.height < best->height)) best = &s;
    // A shelf much taller than the glyph wastes space; open a new one if there is room.
    if (best && best->height > h * 2 && st.nextY + h <= kPageSize) best = nullptr;
    if (!best && st.nextY + h <= kPageSize) {
      st.shelves.push_back({st.nextY, h, 0});
      st.nextY += h;
      best = &st.shelves.back();
    }
    if (best) {
      page = static_cast<int>(p);
      x = best->x;
      y = best->y;
      best->x += w;
      return true;
    }
  }
  return false;
}

AtlasGlyph GlyphAtlas::glyph(const FontFace& face, uint32_t glyphId, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 256);
  const Key key{&face, glyphId, pixelSize};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  AtlasGlyph g;
  g.pixelSize = pixelSize;
  GlyphBitmap bm;
  if (face.rasterize(glyphId, pixelSize, bm) && bm.width > 0 && bm.height > 0) {
    int page = 0, x = 0, y = 0;
    if (!place(bm.width, bm.height, page, x, y)) {
      if (static_cast<int>(pages_.size()) < kMaxPages) {
        addPage();
      } else {
        reset();
      }
      // This second try fails only for a bitmap too large for an empty page; the blank entry is
      // cached so the next request does not render it again.
      if (!place(bm.width, bm.height, page, x, y)) return glyphs_.emplace(key, g).first->second;
    }
    Image& img = pages_[static_cast<size_t>(page)]->editImage();
    for (int r = 0; r < bm.height; ++r)
      for (int c = 0; c < bm.width; ++c)
        img.rgba[(static_cast<size_t>(y + r) * kPageSize + static_cast<size_t>(x + c)) * 4 + 3] =
            bm.coverage[static_cast<size_t>(r) * static_cast<size_t>(bm.width) + static_cast<size_t>(c)];
    g.page = page;
    g.width = bm.width;
    g.height = bm.height;
    g.left = bm.left;
    g.top = bm.top;
    const float inv = 1.0f / kPageSize;
    // Rows count down from the top while v counts up: 12 rows placed at y = 5 span v from 1 -
    // 17/1024 to 1 - 5/1024.
    g.uvMin = {x * inv, 1.0f - (y + bm.height) * inv};
    g.uvMax = {(x + bm.width) * inv, 1.0f - y * inv};
  } else {
    g.width = bm.width;
    g.height = bm.height;
  }
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace fp
