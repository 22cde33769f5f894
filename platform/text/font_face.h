// FontFace: one font file (a single style, e.g. DejaVu Sans Bold) loaded through
// FreeType for rasterising and HarfBuzz for shaping.
//
// Metrics and shaping results are in em units (1.0 = the font size), unhinted, so a
// text is shaped once and laid out at any size. Glyph boxes and advances are cached.
// Owned by a FontLibrary, which must outlive it. Not thread-safe: main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace fp {

// Vertical metrics in em units; y up, descender negative.
struct FontMetrics {
  float ascender = 0.8f;
  float descender = -0.2f;
  float lineGap = 0.0f;
  float underlinePosition = -0.1f;  // centre of the underline, below the baseline
  float underlineThickness = 0.05f;
  float strikeoutPosition = 0.3f;   // centre of the strike line, above the baseline
  float lineHeight() const { return ascender - descender + lineGap; }
};

// A glyph's ink box relative to its origin on the baseline, em units, y up.
struct GlyphBox {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool empty() const { return xMax <= xMin || yMax <= yMin; }
};

// One glyph of a shaped run: `cluster` is the index of its first character in the run.
struct ShapedGlyph {
  uint32_t glyph = 0;
  uint32_t cluster = 0;
  float xAdvance = 0;
  float xOffset = 0;
  float yOffset = 0;
};

// A rasterised glyph: 8-bit coverage, rows top to bottom. `left`/`top` place the
// bitmap's top-left corner relative to the glyph origin in pixels (y up).
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<uint8_t> coverage;
};

class FontFace {
 public:
  // Loads a font file; nullptr and `error` set when it cannot be read or parsed.
  // `library` is the FreeType library handle of the owning FontLibrary.
  static std::unique_ptr<FontFace> load(void* library, const std::filesystem::path& file, std::string* error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& familyName() const { return family_; }
  const std::string& styleName() const { return style_; }
  const std::filesystem::path& file() const { return file_; }
  const FontMetrics& metrics() const { return metrics_; }

  // Glyph index of a code point; 0 (the "missing" glyph) when the font lacks it.
  uint32_t glyphIndex(char32_t cp) const;
  bool hasGlyph(char32_t cp) const { return glyphIndex(cp) != 0; }
  const GlyphBox& glyphBox(uint32_t glyph) const;
  // Horizontal advance of a glyph on its own, em.
  float glyphAdvance(uint32_t glyph) const;

  // Shapes text[begin, end) with the whole text as context; appends to `out` with
  // clusters relative to `begin`. Ligatures are off so each letter keeps its own glyph.
  void shape(std::span<const char32_t> text, size_t begin, size_t end, std::vector<ShapedGlyph>& out) const;

  // Renders a glyph at a pixel size (anti-aliased coverage). False on a FreeType error.
  bool rasterize(uint32_t glyph, int pixelSize, GlyphBitmap& out) const;

 private:
  FontFace() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string family_;
  std::string style_;
  std::filesystem::path file_;
  FontMetrics metrics_;
  mutable std::unordered_map<uint32_t, GlyphBox> boxes_;
  mutable std::unordered_map<char32_t, uint32_t> cmap_;
};

}  // namespace fp
