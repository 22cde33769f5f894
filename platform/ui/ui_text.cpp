/*
 * Turns a string and its settings into a cached layout and draws it as atlas quads. Drawing and
 * the pointer and position queries all go through layout(), which compares the text and settings
 * with the last ones used and lays out again only on a difference. populate() paints in a fixed
 * order: selection, glyphs, underline and strike-through bars, then the caret.
 */
#include "platform/ui/ui_text.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_mesh_builder.h"
#include "platform/ui/ui_system.h"

namespace fp {

namespace {
// Has to cover every field that settings() fills; a field missing here would let layout() return a
// stale result after that field changed.
bool sameSettings(const TextLayoutSettings& a, const TextLayoutSettings& b) {
  return a.family == b.family && a.fontSize == b.fontSize && a.bold == b.bold && a.italic == b.italic &&
         a.color == b.color && a.hAlign == b.hAlign && a.vAlign == b.vAlign && a.wrap == b.wrap &&
         a.overflow == b.overflow && a.lineSpacing == b.lineSpacing && a.characterSpacing == b.characterSpacing &&
         a.autoSize == b.autoSize && a.minSize == b.minSize && a.maxSize == b.maxSize &&
         a.maxVisibleCharacters == b.maxVisibleCharacters && a.richText == b.richText && a.rectMin == b.rectMin &&
         a.rectSize == b.rectSize;
}
}  // namespace

const FontFamily* UiText::family() const {
  World* w = world();
  auto* ui = w ? w->service<UiSystem>() : nullptr;
  if (!ui) return nullptr;
  return &ui->fonts().family(font.name);
}

TextLayoutSettings UiText::settings(const FontFamily* fam) const {
  TextLayoutSettings s;
  s.family = fam;
  s.fontSize = fontSize;
  s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldItalic;
  s.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldItalic;
  s.color = Color(1, 1, 1, 1);  // the graphic's colour is applied when drawing
  s.hAlign = horizontalAlignment;
  s.vAlign = verticalAlignment;
  s.wrap = wrap;
  s.overflow = overflow;
  s.lineSpacing = lineSpacing;
  s.characterSpacing = characterSpacing;
  s.autoSize = autoSize;
  s.minSize = fontSizeMin;
  s.maxSize = fontSizeMax;
  s.maxVisibleCharacters = maxVisibleCharacters;
  s.richText = richText;
  const UiRect r = rect();
  // Margins are left, bottom, right, top: a 200 by 50 rectangle with margins 10, 5, 10, 5 leaves
  // 180 by 40, starting at (10, 5) from the corner. Margins larger than the rectangle give size 0,
  // not a negative one.
  s.rectMin = r.min + Vec2(margin.x, margin.y);
  s.rectSize = glm::max(r.size - Vec2(margin.x + margin.z, margin.y + margin.w), Vec2(0, 0));
  // A text without a rectangle is unbounded rather than squeezed to nothing.
  if (!rectTransform()) s.rectSize = {0, 0};
  // Scrolling moves the origin but not the width, so lines wrap as before. It still causes a new
  // layout, because rectMin is part of the comparison.
  s.rectMin.x -= scrollX_;
  return s;
}

const TextLayout& UiText::layout() {
  const TextLayoutSettings s = settings(family());
  // laid_ covers the first call, when nothing has been laid out yet. The returned reference is to
  // the member, so its contents change when a later call lays out again.
  if (laid_ && laidText_ == text && sameSettings(s, laidSettings_)) return layout_;
  World* w = world();
  if (auto* ui = w ? w->service<UiSystem>() : nullptr) {
    ui->layouter().layout(text, s, layout_);
  } else {
    TextLayouter l;
    l.layout(text, s, layout_);
  }
  laidText_ = text;
  laidSettings_ = s;
  laid_ = true;
  return layout_;
}

// Writes to a local result and leaves layout_ and its snapshot alone, so measuring another string
// does not invalidate the shown one.
TextLayout UiText::layoutOf(const std::string& other) {
  TextLayout out;
  const TextLayoutSettings s = settings(family());
  World* w = world();
  if (auto* ui = w ? w->service<UiSystem>() : nullptr) {
    ui->layouter().layout(other, s, out);
  } else {
    TextLayouter l;
    l.layout(other, s, out);
  }
  return out;
}

Vec2 UiText::preferredSize() {
  const TextLayout& l = layout();
  return {l.naturalWidth + margin.x + margin.z, l.preferredHeight + margin.y + margin.w};
}

int UiText::characterAt(const PointerEvent& e) {
  auto* rt = rectTransform();
  Vec2 p;
  if (!rt || !e.localPointIn(*rt, p)) return -1;
  return layout().characterAt(p);
}

std::optional<std::string> UiText::linkAt(const PointerEvent& e) {
  auto* rt = rectTransform();
  Vec2 p;
  if (!rt || !e.localPointIn(*rt, p)) return std::nullopt;
  const TextLayout& l = layout();
  const int k = l.linkAt(p);
  if (k < 0 || k >= static_cast<int>(l.links.size())) return std::nullopt;
  return l.links[static_cast<size_t>(k)].id;
}

std::optional<Vec3> UiText::characterTopLeftWorld(int i) {
  const TextLayout& l = layout();
  if (i < 0 || i >= static_cast<int>(l.chars.size()) || !node()) return std::nullopt;
  const LaidOutChar& c = l.chars[static_cast<size_t>(i)];
  // Rect positions up the parent chain are synced first; otherwise the world point could come from
  // positions older than the layout just read.
  if (RectTransform* rt = rectTransform()) rt->syncChain();
  return node()->transformPoint(Vec3(c.bottomLeft.x, c.topRight.y, 0));
}

void UiText::populate(UiMeshBuilder& b) {
  World* w = world();
  auto* ui = w ? w->service<UiSystem>() : nullptr;
  if (!ui) return;
  const TextLayout& l = layout();
  GlyphAtlas& atlas = ui->atlas();
  const Color base = drawColor();
  int page = 0;
  // Draws a plain bar by giving both corners the same solid texel. It uses the page of the last
  // drawn glyph, so bars share that glyph's texture; the selection comes before any glyph and uses
  // page 0.
  auto solid = [&](const UiRect& r, const Color& c) {
    const Vec2 uv = atlas.solidUv(page);
    b.texturedRect(r, uv, uv, c, atlas.page(page), true);
  };
  if (overlay_.active && overlay_.selectionEnd != overlay_.selectionBegin) {
    // A selection dragged backwards is put in order: begin 7 and end 3 mark characters 3 to 6. The
    // end is exclusive, and both bounds are limited to the existing characters.
    const int lo = std::min(overlay_.selectionBegin, overlay_.selectionEnd);
    const int hi = std::max(overlay_.selectionBegin, overlay_.selectionEnd);
    for (int k = std::max(lo, 0); k < std::min(hi, static_cast<int>(l.chars.size())); ++k) {
      const LaidOutChar& c = l.chars[static_cast<size_t>(k)];
      if (c.hidden || c.line >= l.lineCount()) continue;
      const LaidOutLine& line = l.lines[static_cast<size_t>(c.line)];
      solid(UiRect::fromMinMax({c.penX, line.bottom}, {c.penX + c.advance, line.top}), overlay_.selectionColor);
    }
  }
  const float ppu = b.pixelsPerUnit();
  auto drawGlyph = [&](const LaidOutChar& c) {
    if (!c.visible || !c.face) return;
    // Glyphs are rasterized at their on-screen size: 36 units at 1.5 pixels per unit ask for 54
    // pixels. Size 300 at density 1 is capped at 256, and unitsPerPixel (about 1.17 if the atlas
    // returns that size) stretches it back.
    const int px = std::clamp(static_cast<int>(std::lround(c.size * ppu)), 4, 256);
    const AtlasGlyph g = atlas.glyph(*c.face, c.glyph, px);
    if (g.page < 0 || c.size <= 0) return;
    page = g.page;
    const float unitsPerPixel = c.size / static_cast<float>(g.pixelSize);
    const float x0 = c.origin.x + static_cast<float>(g.left) * unitsPerPixel;
    // The glyph's top is counted upward from the origin, so y1 is the upper edge and the height is
    // subtracted from it.
    const float y1 = c.origin.y + static_cast<float>(g.top) * unitsPerPixel;
    const UiRect r = UiRect::fromMinMax({x0, y1 - static_cast<float>(g.height) * unitsPerPixel},
                                        {x0 + static_cast<float>(g.width) * unitsPerPixel, y1});
    b.texturedRect(r, g.uvMin, g.uvMax, c.color * base, atlas.page(g.page), true);
  };
  for (const auto& c : l.chars) drawGlyph(c);
  for (const auto& c : l.extras) drawGlyph(c);
  // Underline and strike-through, one bar per run of marked characters on a line.
  for (int pass = 0; pass < 2; ++pass) {
    size_t k = 0;
    while (k < l.chars.size()) {
      const LaidOutChar& c = l.chars[k];
      const bool marked = !c.hidden && (pass == 0 ? c.underline : c.strike) && c.face;
      if (!marked) {
        ++k;
        continue;
      }
      size_t e = k;
      // A run stops at a line change, a hidden or unmarked character, or a newline. The whole bar
      // takes face, baseline, size and colour from its first character, even if later ones differ.
      while (e + 1 < l.chars.size() && !l.chars[e + 1].hidden && l.chars[e + 1].line == c.line &&
             (pass == 0 ? l.chars[e + 1].underline : l.chars[e + 1].strike) && l.chars[e + 1].cp != '\n')
        ++e;
      const FontMetrics& m = c.face->metrics();
      const float y = c.baseline + (pass == 0 ? m.underlinePosition : m.strikeoutPosition) * c.size;
      // At least one screen pixel thick, which is 0.5 units at 2 pixels per unit, so thin lines do
      // not vanish in small text.
      const float t = std::max(m.underlineThickness * c.size, 1.0f / std::max(ppu, 1e-3f));
      // If the run ends in whitespace, the bar stops where that last character begins.
      const float x1 = l.chars[e].penX + (l.chars[e].whitespace ? 0.0f : l.chars[e].advance);
      solid(UiRect::fromMinMax({c.penX, y - 0.5f * t}, {x1, y + 0.5f * t}), c.color * base);
      k = e + 1;
    }
  }
  if (overlay_.active && overlay_.caretVisible) {
    const CaretPlace cp = l.caretPlace(overlay_.caret);
    // caretWidth is in screen pixels: width 1 at 2 pixels per unit gives 0.5 units. The result
    // never falls below half a pixel, and the density floor avoids a division by zero.
    const float wid = std::max(overlay_.caretWidth / std::max(ppu, 1e-3f), 0.5f / std::max(ppu, 1e-3f));
    solid(UiRect::fromMinMax({cp.x, cp.bottom}, {cp.x + wid, cp.top}), overlay_.caretColor);
  }
}

void UiText::dumpState(nlohmann::json& out) const { out["text"] = text; }

}  // namespace fp
