// GlyphAtlas: rasterised glyphs packed into alpha textures (pages of 1024 x 1024).
//
// A glyph is rendered once per (face, glyph, pixel size) and kept. Pages hold coverage
// in their alpha channel (colour is white), so draw batches that use them set
// UiBatch::alphaTexture. Each page starts with a small solid block for underlines and
// other plain quads drawn in the same batch. When every page is full the atlas starts
// over (generation() changes); callers look glyphs up each frame, so nothing holds stale
// coordinates for long. Owns its pages; Texture handles given out stay valid.
// Not thread-safe: main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/image.h"

namespace fp {

class FontFace;

struct AtlasGlyph {
  int page = -1;        // -1: nothing to draw (blank glyph or raster failure)
  Vec2 uvMin{0, 0};     // bottom-left texture coordinate (v up)
  Vec2 uvMax{0, 0};     // top-right
  int width = 0;        // bitmap size in pixels
  int height = 0;
  int left = 0;         // bitmap top-left relative to the glyph origin, pixels, y up
  int top = 0;
  int pixelSize = 0;    // the size it was rendered at
};

class GlyphAtlas {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPages = 8;

  GlyphAtlas();

  // The glyph rendered at `pixelSize` (clamped to 4..256), rendering it if needed.
  AtlasGlyph glyph(const FontFace& face, uint32_t glyphId, int pixelSize);
  // A texture coordinate inside the solid block of a page.
  Vec2 solidUv(int page) const;

  const TextureRef& page(int i) const { return pages_[static_cast<size_t>(i)]; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  size_t glyphCount() const { return glyphs_.size(); }
  uint64_t generation() const { return generation_; }

 private:
  struct Key {
    const FontFace* face;
    uint32_t glyph;
    int size;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      size_t h = std::hash<const void*>()(k.face);
      h ^= std::hash<uint64_t>()((uint64_t(k.glyph) << 16) ^ uint64_t(k.size)) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
      return h;
    }
  };
  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;
  };
  struct PageState {
    std::vector<Shelf> shelves;
    int nextY = 0;
  };
  bool place(int w, int h, int& page, int& x, int& y);
  void addPage();
  void reset();

  std::vector<TextureRef> pages_;
  std::vector<PageState> state_;
  std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
  uint64_t generation_ = 1;
};

}  // namespace fp
