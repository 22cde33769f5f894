/*
 * Opens one font file in two libraries: HarfBuzz maps characters, measures and shapes, while
 * FreeType supplies names, line metrics and bitmaps. Measurements arrive in font units and are
 * divided by the units per em, so they hold at any text size; only rasterize() works in pixels.
 * The const methods still change shared state, namely the two caches, the HarfBuzz buffer and
 * FreeType's current pixel size, so calls must not overlap.
 */
#include "platform/text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstring>

namespace fp {

// The handles start null and are tested before release, so a load that fails halfway can simply
// drop its FontFace.
struct FontFace::Impl {
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  hb_buffer_t* buffer = nullptr;
  float upem = 1000.0f;
  int pixelSize = 0;
  ~Impl() {
    if (buffer) hb_buffer_destroy(buffer);
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
  }
};

std::unique_ptr<FontFace> FontFace::load(void* library, const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<FontFace> {
    if (error) *error = why;
    return nullptr;
  };
  // The handle is null when FreeType failed to start; this turns that into an ordinary load error.
  if (!library) return fail("no font library");
  std::unique_ptr<FontFace> f(new FontFace());
  f->impl_ = std::make_unique<Impl>();
  f->file_ = file;
  if (FT_New_Face(static_cast<FT_Library>(library), file.c_str(), 0, &f->impl_->ft) != 0 || !f->impl_->ft)
    return fail("cannot read font file " + file.string());
  FT_Face ft = f->impl_->ft;
  // Fonts holding only fixed-size bitmaps are refused, since everything below relies on units per
  // em and on rendering at a free size.
  if (!FT_IS_SCALABLE(ft)) return fail("font is not scalable: " + file.string());
  f->family_ = ft->family_name ? ft->family_name : "";
  f->style_ = ft->style_name ? ft->style_name : "";

  hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
  if (!blob) return fail("cannot read font file " + file.string());
  hb_face_t* face = hb_face_create(blob, 0);
  // HarfBuzz objects are reference counted: the face keeps the blob and the font keeps the face.
  // Dropping the local references here leaves the font as the owner, and destroying it releases
  // all three.
  hb_blob_destroy(blob);
  f->impl_->hb = hb_font_create(face);
  hb_face_destroy(face);
  const unsigned upem = hb_face_get_upem(hb_font_get_face(f->impl_->hb));
  f->impl_->upem = upem > 0 ? static_cast<float>(upem) : 1000.0f;
  // With the scale equal to the units per em, HarfBuzz answers in font units. An advance of 1024
  // in a font of 2048 units becomes 0.5 em after the division.
  hb_font_set_scale(f->impl_->hb, static_cast<int>(upem), static_cast<int>(upem));
  hb_ot_font_set_funcs(f->impl_->hb);
  f->impl_->buffer = hb_buffer_create();
  hb_buffer_set_cluster_level(f->impl_->buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);

  const float em = f->impl_->upem;
  FontMetrics& m = f->metrics_;
  // The OS/2 typographic values are what the designers meant for line spacing; the
  // hhea values in FT_Face are the fallback.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  // The line gap is what the height leaves beyond ascender minus descender, never below zero. With
  // 2048 units per em, ascender 1900, descender -500 and height 2500 it is 100 / 2048, about 0.049
  // em. If ascender and descender are both zero, the defaults of FontMetrics stay.
  if (ft->ascender != 0 || ft->descender != 0) {
    m.ascender = static_cast<float>(ft->ascender) / em;
    m.descender = static_cast<float>(ft->descender) / em;
    m.lineGap = std::max(0.0f, static_cast<float>(ft->height - (ft->ascender - ft->descender)) / em);
  }
  if (ft->underline_thickness > 0) {
    m.underlineThickness = static_cast<float>(ft->underline_thickness) / em;
    m.underlinePosition = static_cast<float>(ft->underline_position) / em;
  }
  // FreeType marks an absent OS/2 table with version 0xFFFF. Without a usable strikeout size the
  // line goes at 0.3 of the ascender, so 0.27 em for an ascender of 0.9.
  if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0)
    m.strikeoutPosition = static_cast<float>(os2->yStrikeoutPosition + os2->yStrikeoutSize / 2) / em;
  else
    m.strikeoutPosition = m.ascender * 0.3f;
  return f;
}

FontFace::~FontFace() = default;

// Misses are cached as 0 too, so a character the font lacks is looked up only once.
uint32_t FontFace::glyphIndex(char32_t cp) const {
  if (auto it = cmap_.find(cp); it != cmap_.end()) return it->second;
  hb_codepoint_t g = 0;
  if (!hb_font_get_nominal_glyph(impl_->hb, cp, &g)) g = 0;
  cmap_.emplace(cp, g);
  return g;
}

// The returned reference stays valid while the cache grows, because unordered_map does not move
// its elements on a rehash. A glyph without extents is cached as an all-zero box, which counts as
// empty.
const GlyphBox& FontFace::glyphBox(uint32_t glyph) const {
  if (auto it = boxes_.find(glyph); it != boxes_.end()) return it->second;
  GlyphBox b;
  hb_glyph_extents_t e{};
  if (hb_font_get_glyph_extents(impl_->hb, glyph, &e)) {
    const float em = impl_->upem;
    b.xMin = static_cast<float>(e.x_bearing) / em;
    b.xMax = static_cast<float>(e.x_bearing + e.width) / em;
    b.yMax = static_cast<float>(e.y_bearing) / em;
    // HarfBuzz measures height downwards from the top bearing, so it is normally negative: bearing
    // 1400 with height -1600 gives a bottom edge of -200 units.
    b.yMin = static_cast<float>(e.y_bearing + e.height) / em;
    if (b.xMin > b.xMax) std::swap(b.xMin, b.xMax);
    if (b.yMin > b.yMax) std::swap(b.yMin, b.yMax);
  }
  return boxes_.emplace(glyph, b).first->second;
}

float FontFace::glyphAdvance(uint32_t glyph) const {
  return static_cast<float>(hb_font_get_glyph_h_advance(impl_->hb, glyph)) / impl_->upem;
}

void FontFace::shape(std::span<const char32_t> text, size_t begin, size_t end, std::vector<ShapedGlyph>& out) const {
  // An empty or out-of-range span leaves `out` as it was.
  if (begin >= end || end > text.size()) return;
  hb_buffer_t* buf = impl_->buffer;
  hb_buffer_clear_contents(buf);
  hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  // Passing the whole text with an offset lets HarfBuzz see the neighbouring characters, but only
  // [begin, end) yields glyphs.
  hb_buffer_add_codepoints(buf, reinterpret_cast<const hb_codepoint_t*>(text.data()), static_cast<int>(text.size()),
                           static_cast<unsigned>(begin), static_cast<int>(end - begin));
  // Sets one script, direction and language for the whole run, guessed from its characters. In a
  // right-to-left run the glyphs come in visual order, so cluster values fall instead of rise.
  hb_buffer_guess_segment_properties(buf);
  // Only optional ligatures are turned off; those a script requires (rlig) keep their default.
  static constexpr hb_feature_t kFeatures[] = {
      {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      {HB_TAG('d', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
  };
  hb_shape(impl_->hb, buf, kFeatures, 3);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
  const float em = impl_->upem;
  out.reserve(out.size() + n);
  for (unsigned i = 0; i < n; ++i) {
    ShapedGlyph g;
    g.glyph = info[i].codepoint;
    // HarfBuzz numbers clusters from the start of the whole text: with begin 10, character 12
    // becomes cluster 2.
    g.cluster = info[i].cluster - static_cast<uint32_t>(begin);
    g.xAdvance = static_cast<float>(pos[i].x_advance) / em;
    g.xOffset = static_cast<float>(pos[i].x_offset) / em;
    g.yOffset = static_cast<float>(pos[i].y_offset) / em;
    out.push_back(g);
  }
}

bool FontFace::rasterize(uint32_t glyph, int pixelSize, GlyphBitmap& out) const {
  FT_Face ft = impl_->ft;
  pixelSize = std::clamp(pixelSize, 1, 1024);
  // The pixel size is state of the FreeType face, so it is set only on a change. Other code that
  // resized this face would make the remembered value stale.
  if (impl_->pixelSize != pixelSize) {
    if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    impl_->pixelSize = pixelSize;
  }
  // Light hinting keeps the horizontal metrics of the unhinted layout.
  if (FT_Load_Glyph(ft, glyph, FT_LOAD_TARGET_LIGHT) != 0) return false;
  if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  // This bitmap lives in the face's single glyph slot, which the next load overwrites, hence the
  // copy into `out`.
  const FT_Bitmap& bm = ft->glyph->bitmap;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = ft->glyph->bitmap_left;
  out.top = ft->glyph->bitmap_top;
  out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return out.width == 0 || out.height == 0;
  for (int y = 0; y < out.height; ++y) {
    // Source rows are `pitch` bytes apart and may be padded, while the coverage is packed. With
    // width 5 and pitch 8, row 2 is read from byte 16 and written at byte 10.
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    std::memcpy(out.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width), row,
                static_cast<size_t>(out.width));
  }
  return true;
}

}  // namespace fp
