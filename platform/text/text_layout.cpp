/*
 * Places the characters of a rich text inside a rectangle, with y pointing up. Shaping comes first
 * and gives advances in em, independent of the size; line breaking then turns them into widths for
 * one base size, so auto-sizing can try many sizes without shaping again. The final pass decides
 * which lines and characters are kept, aligns the lines and fills in one output entry per
 * character. The steps share member buffers indexed by character, so their order matters: line
 * breaking reads what shaping stored, and placement reads the advances and breaks of the last
 * line-breaking run.
 */
#include "platform/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text/font_library.h"

namespace fp {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Slack for rounding in summed widths and heights, so that text which fits exactly is not wrapped
// or cut.
constexpr float kEps = 0.01f;
constexpr char32_t kEllipsis = 0x2026;

bool isLineBreak(char32_t c) { return c == '\n' || c == 0x2028 || c == 0x2029; }
// Characters that are not shaped: they get their advance from the layout.
bool isControl(char32_t c) { return isLineBreak(c) || c == '\t' || c == 0x00AD || c == 0x200B || c < 0x20; }
bool isBlank(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x00A0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B) || isControl(c);
}
// Spaces where a line may break (not the no-break space).
bool isBreakingSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200B && c != 0x2007); }
// Characters after which a line may break.
bool breaksAfter(char32_t c) { return c == '-' || c == 0x2010 || c == 0x2013 || c == 0x00AD || c == 0x200B || c == '/'; }

// A lasting object, because metricsOf returns a reference to it when there is no face.
const FontMetrics kNoMetrics{};

const FontMetrics& metricsOf(const FontFace* f) { return f ? f->metrics() : kNoMetrics; }

}  // namespace

void TextLayouter::layout(std::string_view text, const TextLayoutSettings& settings, TextLayout& out) {
  // The parsed text goes into a member, so its buffers are reused by the next call.
  parseRichText(text, settings.richText, rich_);
  const RichText& r = rich_;
  layout(r, settings, out);
}

void TextLayouter::shape(const RichText& text, const TextLayoutSettings& s) {
  const size_t n = text.chars.size();
  cps_.resize(n);
  for (size_t i = 0; i < n; ++i) cps_[i] = isControl(text.chars[i].cp) ? U' ' : text.chars[i].cp;
  shaped_.assign(n, Shaped{});
  auto faceOf = [&](size_t i) -> const FontFace* {
    if (!s.family) return nullptr;
    const RichStyle& st = text.styles[text.chars[i].style];
    return s.family->face(st.bold || s.bold, st.italic || s.italic);
  };
  size_t i = 0;
  while (i < n) {
    const FontFace* face = faceOf(i);
    // These characters keep ownGlyph false. breakLines then gives them no advance, except for a
    // tab.
    if (isControl(text.chars[i].cp) || !face) {
      shaped_[i].face = face;
      ++i;
      continue;
    }
    const RichStyle& st0 = text.styles[text.chars[i].style];
    size_t j = i + 1;
    while (j < n && !isControl(text.chars[j].cp)) {
      // A run ends only where the face or the size changes. A colour change inside a word does not
      // split it, so the word is still shaped as a whole.
      if (text.chars[j].style != text.chars[i].style) {
        const RichStyle& st = text.styles[text.chars[j].style];
        if (st.bold != st0.bold || st.italic != st0.italic || st.sizeFactor != st0.sizeFactor ||
            st.sizeAdd != st0.sizeAdd)
          break;
      }
      ++j;
    }
    for (size_t k = i; k < j; ++k) shaped_[k].face = face;
    // Word by word: spaces on their own, words through the cache.
    size_t k = i;
    while (k < j) {
      // Spaces are handled apart from words, so the cache is keyed by the bare word and the same
      // word is found again wherever it stands.
      if (cps_[k] == U' ') {
        Shaped& sh = shaped_[k];
        sh.ownGlyph = true;
        sh.glyph = face->glyphIndex(U' ');
        sh.emAdvance = face->glyphAdvance(sh.glyph);
        ++k;
        continue;
      }
      size_t e = k + 1;
      while (e < j && cps_[e] != U' ') ++e;
      shapeWord(*face, k, e);
      k = e;
    }
    i = j;
  }
}

// Shapes one word through a cache kept per face. A word maps to a range (first, count) in one
// shared glyph list, and the advances there are in em, so an entry serves every size.
void TextLayouter::shapeWord(const FontFace& face, size_t begin, size_t end) {
  WordCache& cache = wordCache_[&face];
  const std::u32string_view word(cps_.data() + begin, end - begin);
  auto it = cache.words.find(word);
  if (it == cache.words.end()) {
    // Bounded: a long session of changing texts starts the cache over.
    if (cache.glyphs.size() > (1u << 20)) {
      // Both must be cleared together, because the stored ranges index into the glyph list.
      cache.words.clear();
      cache.glyphs.clear();
    }
    // The word's glyphs are those that shape() adds from this index on; the count is the growth of
    // the list.
    const auto first = static_cast<uint32_t>(cache.glyphs.size());
    face.shape(std::span<const char32_t>(word.data(), word.size()), 0, word.size(), cache.glyphs);
    it = cache.words.emplace(std::u32string(word), std::pair<uint32_t, uint32_t>{first, static_cast<uint32_t>(cache.glyphs.size()) - first}).first;
  }
  const auto [first, count] = it->second;
  for (uint32_t gi = first; gi < first + count; ++gi) {
    const ShapedGlyph& g = cache.glyphs[gi];
    // The cluster is the glyph's character position within the word, so adding begin gives its
    // index in the text.
    const size_t k = begin + g.cluster;
    if (k >= end) continue;
    Shaped& sh = shaped_[k];
    // When several glyphs belong to one character, the first supplies the glyph and offsets while
    // the advances add up: 0.5 and 0.1 em give 0.6. A character that got no glyph, such as the
    // second letter of a ligature, keeps an advance of 0.
    if (!sh.ownGlyph) {
      sh.ownGlyph = true;
      sh.glyph = g.glyph;
      sh.emXOffset = g.xOffset;
      sh.emYOffset = g.yOffset;
    }
    sh.emAdvance += g.xAdvance;
  }
}

// Splits the text into lines for one base size, and fills advance_ for that size as a side effect.
// The result is -1 when some word had to be broken inside, otherwise 1; auto-sizing uses this to
// turn a size down.
float TextLayouter::breakLines(const RichText& text, const TextLayoutSettings& s, float base,
                               std::vector<LineBreak>& lines, float& maxWidth) {
  const int n = static_cast<int>(text.chars.size());
  advance_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const RichChar& c = text.chars[static_cast<size_t>(i)];
    const RichStyle& st = text.styles[c.style];
    // A negative added size, as from "<size=-30>" at base 20, would give a negative size, so it
    // stops at 0.
    const float size = std::max(0.0f, st.size(base));
    const Shaped& sh = shaped_[static_cast<size_t>(i)];
    float a = 0;
    if (c.cp == '\t') {
      const float space = sh.face ? sh.face->glyphAdvance(sh.face->glyphIndex(' ')) : 0.3f;
      a = 4 * space * size;  // four spaces
    } else if (!isControl(c.cp) && sh.ownGlyph) {
      // With an advance of 0.5 em, size 20 and a cspace of 2, the character takes 12. Only
      // characters with a glyph of their own get the spacing, so a ligature is spaced once.
      a = sh.emAdvance * size + st.cspace.abs + st.cspace.em * size + s.characterSpacing * size;
    }
    advance_[static_cast<size_t>(i)] = a;
  }
  // With an infinite limit the overflow test below cannot succeed, so lines then end only at line
  // break characters.
  const float limit = s.wrap && s.rectSize.x > 0 ? s.rectSize.x : kInf;
  lines.clear();
  maxWidth = 0;
  bool forced = false;

  auto widthOf = [&](int first, int count) {
    // Without trailing blanks.
    int last = first + count - 1;
    while (last >= first && isBlank(text.chars[static_cast<size_t>(last)].cp)) --last;
    float w = 0;
    for (int k = first; k <= last; ++k) w += advance_[static_cast<size_t>(k)];
    return w;
  };
  auto closeLine = [&](int first, int count, bool paragraph) {
    LineBreak lb;
    lb.first = first;
    lb.count = count;
    lb.endsParagraph = paragraph;
    lb.width = widthOf(first, count);
    const int upto = count > 0 ? first + count : std::min(first + 1, n);
    // The largest ascent, descent and gap on the line win, so one big character makes the whole
    // line taller. The line break character counts too, which gives a blank line in the middle of
    // a text its height.
    for (int k = first; k < upto; ++k) {
      const RichChar& c = text.chars[static_cast<size_t>(k)];
      const float size = std::max(0.0f, text.styles[c.style].size(base));
      const FontMetrics& m = metricsOf(shaped_[static_cast<size_t>(k)].face);
      lb.ascent = std::max(lb.ascent, m.ascender * size);
      lb.descent = std::max(lb.descent, -m.descender * size);
      lb.gap = std::max(lb.gap, m.lineGap * size);
    }
    if (upto <= first) {  // an empty line: the metrics of the text's own size
      const FontFace* f = s.family ? s.family->regular() : nullptr;
      const FontMetrics& m = metricsOf(f);
      // Reached for empty text, or for the empty line after a final line break. That line takes
      // the size of the last character, so it is as tall as the text it follows.
      const float size = n > 0 ? std::max(0.0f, text.styles[text.chars[static_cast<size_t>(n - 1)].style].size(base)) : base;
      lb.ascent = m.ascender * size;
      lb.descent = -m.descender * size;
      lb.gap = m.lineGap * size;
    }
    maxWidth = std::max(maxWidth, lb.width);
    lines.push_back(lb);
  };

  int lineStart = 0;
  int breakAt = -1;  // the line may end after this character
  float x = 0;
  for (int i = 0; i < n; ++i) {
    const RichChar& c = text.chars[static_cast<size_t>(i)];
    // The break character belongs to the line it ends. "a\n" therefore gives two lines, the second
    // one empty.
    if (isLineBreak(c.cp)) {
      closeLine(lineStart, i - lineStart + 1, true);
      lineStart = i + 1;
      breakAt = -1;
      x = 0;
      continue;
    }
    const float a = advance_[static_cast<size_t>(i)];
    const bool nobr = text.styles[c.style].nobr;
    if (isBreakingSpace(c.cp)) {
      // The width limit is not tested for blanks, so trailing ones do not push a line over;
      // widthOf leaves them out of the line width as well.
      x += a;  // blanks may hang past the edge
      if (!nobr) breakAt = i;
      continue;
    }
    // Asking for i > lineStart leaves at least one character on each line, even when the rectangle
    // is narrower than that character; otherwise an empty line would be closed here.
    if (x + a > limit + kEps && i > lineStart) {
      if (breakAt >= lineStart) {
        closeLine(lineStart, breakAt - lineStart + 1, false);
        lineStart = breakAt + 1;
      } else {
        forced = true;  // a word longer than the line: break inside it
        closeLine(lineStart, i - lineStart, false);
        lineStart = i;
      }
      breakAt = -1;
      x = 0;
      // Characters between the break and i move to the new line, so their width is counted again.
      // With advances of 10 and a limit of 55, "aaa bbb" overflows at the second "b"; the line
      // ends after the space and x restarts at 10 for the first "b".
      for (int k = lineStart; k < i; ++k) x += advance_[static_cast<size_t>(k)];
    }
    x += a;
    // The character itself stays on the line, so a hyphen ends the line instead of starting the
    // next one.
    if (breaksAfter(c.cp) && !nobr) breakAt = i;
  }
  // Runs even for empty text, so there is at least one line.
  closeLine(lineStart, n - lineStart, true);
  return forced ? -1.0f : 1.0f;
}

bool TextLayouter::fits(const TextLayoutSettings& s, float height, float maxWidth) const {
  // A rectangle size of 0 or less means no limit in that direction. The width is tested only
  // without wrapping, as wrapping has already dealt with it.
  if (s.rectSize.y > 0 && height > s.rectSize.y + kEps) return false;
  if (!s.wrap && s.rectSize.x > 0 && maxWidth > s.rectSize.x + kEps) return false;
  return true;
}

void TextLayouter::layout(const RichText& text, const TextLayoutSettings& s, TextLayout& out) {
  shape(text, s);
  const int n = static_cast<int>(text.chars.size());

  // The first ascent and the last descent are not scaled by lineSpacing, only the steps between
  // baselines are. Two lines with ascent 16, descent 4 and gap 2 at spacing 1 give 16 + 22 + 4 =
  // 42.
  auto heightOf = [&](const std::vector<LineBreak>& ls, size_t count) {
    if (count == 0) return 0.0f;
    float h = ls[0].ascent;
    for (size_t i = 1; i < count; ++i) h += (ls[i - 1].descent + ls[i - 1].gap + ls[i].ascent) * s.lineSpacing;
    return h + ls[count - 1].descent;
  };

  float base = std::max(0.0f, s.fontSize);
  float maxWidth = 0;
  if (s.autoSize) {
    float lo = std::max(0.0f, std::min(s.minSize, s.maxSize));
    float hi = std::max(s.minSize, s.maxSize);
    auto ok = [&](float size) {
      float w = 0;
      const bool whole = breakLines(text, s, size, breaks_, w) > 0;
      // When wrapping, a size at which a word must be broken inside counts as too big, even if the
      // height fits.
      return (whole || !s.wrap) && fits(s, heightOf(breaks_, breaks_.size()), w);
    };
    // The ends are tried first: the largest size is taken if it fits, and the smallest is used
    // even when it does not.
    if (ok(hi)) {
      base = hi;
    } else if (!ok(lo)) {
      base = lo;
    } else {
      // From here lo fits and hi does not, and each step halves the gap between them. A range of
      // 10 to 40 takes 10 steps to get below 0.05.
      for (int it = 0; it < 24 && hi - lo > 0.05f; ++it) {
        const float mid = 0.5f * (lo + hi);
        (ok(mid) ? lo : hi) = mid;
      }
      // Rounds down to steps of 0.05, because rounding up could pass the size that was found to
      // fit: 17.38 becomes 17.35.
      base = std::floor(lo * 20.0f) / 20.0f;
    }
  }
  // Needed after the search as well: the last size tried there may not be the chosen one, and its
  // breaks and advances are still in the buffers.
  breakLines(text, s, base, breaks_, maxWidth);
  // The widest paragraph without wrapping (trailing blanks left out).
  float natural = 0;
  {
    float w = 0, untilBlank = 0;
    for (size_t i = 0; i < text.chars.size(); ++i) {
      const char32_t cp = text.chars[i].cp;
      if (isLineBreak(cp)) {
        natural = std::max(natural, untilBlank);
        w = untilBlank = 0;
        continue;
      }
      w += advance_[i];
      // w includes the blanks so far, while untilBlank stops at the last character that is not
      // blank, so trailing blanks do not count.
      if (!isBlank(cp)) untilBlank = w;
    }
    natural = std::max(natural, untilBlank);
  }

  out.chars.resize(static_cast<size_t>(n));
  out.extras.clear();
  out.lines.clear();
  out.links.clear();
  out.fontSize = base;
  out.totalLineCount = static_cast<int>(breaks_.size());
  out.preferredWidth = maxWidth;
  out.naturalWidth = natural;
  out.preferredHeight = heightOf(breaks_, breaks_.size());
  // Measured over all lines before anything is cut, so it also reports text that is clipped below.
  out.overflowed = !fits(s, out.preferredHeight, maxWidth);
  out.firstHiddenChar = -1;

  const float limitW = s.rectSize.x > 0 ? s.rectSize.x : kInf;
  const bool clip = s.overflow != TextOverflow::Overflow;
  size_t kept = breaks_.size();
  // Counts the leading lines that fit in the height; this can be 0 when even the first is too
  // tall.
  if (clip && s.rectSize.y > 0) {
    kept = 0;
    while (kept < breaks_.size() && heightOf(breaks_, kept + 1) <= s.rectSize.y + kEps) ++kept;
  }

  // Which characters are dropped, and which lines end in an ellipsis.
  std::vector<bool> dropped(static_cast<size_t>(n), false);
  std::vector<bool> ellipsis(kept, false);
  float ellipsisAdvance = 0;
  const FontFace* ellipsisFace = s.family ? s.family->regular() : nullptr;
  uint32_t ellipsisGlyph = ellipsisFace ? ellipsisFace->glyphIndex(kEllipsis) : 0;
  if (ellipsisFace) ellipsisAdvance = ellipsisFace->glyphAdvance(ellipsisGlyph);
  auto trim = [&](LineBreak& lb, bool withEllipsis, float size) {
    // The ellipsis needs its own space: in a width of 100 with an ellipsis of 1 em at size 20,
    // characters may fill 80.
    const float room = limitW - (withEllipsis ? ellipsisAdvance * size : 0);
    float w = 0;
    int keep = 0;
    for (int k = 0; k < lb.count; ++k) {
      const float a = advance_[static_cast<size_t>(lb.first + k)];
      if (w + a > room + kEps) break;
      w += a;
      keep = k + 1;
    }
    while (withEllipsis && keep > 0 && isBlank(text.chars[static_cast<size_t>(lb.first + keep - 1)].cp)) --keep;
    for (int k = keep; k < lb.count; ++k) dropped[static_cast<size_t>(lb.first + k)] = true;
    if (keep < lb.count && (out.firstHiddenChar < 0 || lb.first + keep < out.firstHiddenChar))
      out.firstHiddenChar = lb.first + keep;
    // Summed again because the loop above may have given up blanks before the ellipsis.
    lb.width = 0;
    for (int k = 0; k < keep; ++k) lb.width += advance_[static_cast<size_t>(lb.first + k)];
  };
  auto lineSize = [&](const LineBreak& lb) {
    // Takes the size of the line's last character; the clamps keep the index valid for an empty
    // line at the end of the text.
    const int k = std::clamp(lb.first + std::max(lb.count - 1, 0), 0, std::max(n - 1, 0));
    return n > 0 ? std::max(0.0f, text.styles[text.chars[static_cast<size_t>(k)].style].size(base)) : base;
  };
  if (kept < breaks_.size()) {
    for (size_t li = kept; li < breaks_.size(); ++li)
      for (int k = 0; k < breaks_[li].count; ++k) dropped[static_cast<size_t>(breaks_[li].first + k)] = true;
    // This can equal n when the first dropped line is the empty last one, so check the range
    // before using it as an index. trim may move it to an earlier character.
    out.firstHiddenChar = breaks_[kept].first;
    if (s.overflow == TextOverflow::Ellipsis && kept > 0) {
      // The last kept line gets an ellipsis even when it fits by itself, because the text goes on
      // below it.
      trim(breaks_[kept - 1], true, lineSize(breaks_[kept - 1]));
      ellipsis[kept - 1] = true;
    }
  }
  if (clip && !s.wrap && s.rectSize.x > 0) {
    for (size_t li = 0; li < kept; ++li) {
      // A line already trimmed above now fits and is skipped, so it is not cut twice.
      if (breaks_[li].width <= limitW + kEps) continue;
      const bool e = s.overflow == TextOverflow::Ellipsis;
      trim(breaks_[li], e, lineSize(breaks_[li]));
      ellipsis[li] = ellipsis[li] || e;
    }
  }

  // Vertical placement of the kept block.
  const float blockH = heightOf(breaks_, kept);
  const float rectTop = s.rectMin.y + std::max(0.0f, s.rectSize.y);
  float top = rectTop;
  if (s.rectSize.y > 0) {
    // top is the upper edge of the block: with a rectangle from 0 to 100 and a block of 40, it is
    // 70 and the block ends at 30.
    if (s.vAlign == VAlign::Middle) top = s.rectMin.y + 0.5f * (s.rectSize.y + blockH);
    if (s.vAlign == VAlign::Bottom) top = s.rectMin.y + blockH;
  }

  const int maxVisible = s.maxVisibleCharacters < 0 ? n : std::min(n, s.maxVisibleCharacters);
  out.textMin = {kInf, kInf};
  out.textMax = {-kInf, -kInf};
  float baseline = top;
  // Goes through the dropped lines too, because out.chars has one entry per character and each
  // must be filled in.
  for (size_t li = 0; li < breaks_.size(); ++li) {
    LineBreak& lb = breaks_[li];
    baseline = li == 0 ? top - lb.ascent
                       : baseline - (breaks_[li - 1].descent + breaks_[li - 1].gap + lb.ascent) * s.lineSpacing;
    const bool isKept = li < kept;
    // Alignment: the <align> in force at the line's first character, else the text's.
    HAlign align = s.hAlign;
    if (lb.count > 0) {
      const int8_t a = text.styles[text.chars[static_cast<size_t>(lb.first)].style].align;
      if (a >= 0) align = static_cast<HAlign>(a);
    }
    // Without a width limit, rectMin.x acts as the anchor: a centred line of width 60 starts 30 to
    // its left.
    const float boxW = limitW < kInf ? limitW : 0.0f;
    float x = s.rectMin.x;
    float spaceExtra = 0;
    if (align == HAlign::Center) x += 0.5f * (boxW - lb.width);
    if (align == HAlign::Right) x += boxW - lb.width;
    if (align == HAlign::Justified && !lb.endsParagraph && limitW < kInf) {
      int spaces = 0;
      int last = lb.first + lb.count - 1;
      while (last >= lb.first && isBlank(text.chars[static_cast<size_t>(last)].cp)) --last;
      for (int k = lb.first; k <= last; ++k) spaces += text.chars[static_cast<size_t>(k)].cp == ' ';
      // A width of 200, a line of 170 and 3 spaces inside it add 10 to each space. The last line
      // of a paragraph is not stretched.
      if (spaces > 0) spaceExtra = std::max(0.0f, limitW - lb.width) / static_cast<float>(spaces);
    }
    LaidOutLine line;
    line.firstChar = lb.first;
    line.charCount = lb.count;
    line.x = x;
    line.width = lb.width + (spaceExtra > 0 ? std::max(0.0f, limitW - lb.width) : 0.0f);
    line.baseline = baseline;
    line.top = baseline + lb.ascent;
    line.bottom = baseline - lb.descent;

    float pen = x;
    int lastDrawn = -1;
    for (int k = lb.first; k < lb.first + lb.count; ++k) {
      const RichChar& rc = text.chars[static_cast<size_t>(k)];
      const RichStyle& st = text.styles[rc.style];
      const Shaped& sh = shaped_[static_cast<size_t>(k)];
      LaidOutChar& c = out.chars[static_cast<size_t>(k)];
      const float size = std::max(0.0f, st.size(base));
      const FontMetrics& m = metricsOf(sh.face);
      c.cp = rc.cp;
      c.source = rc.source;
      c.sourceLength = rc.sourceLength;
      c.link = rc.link;
      // out.lines holds only kept lines, so characters of dropped lines refer to the last kept
      // one, or to 0 when there is none.
      c.line = static_cast<int32_t>(isKept ? li : kept > 0 ? kept - 1 : 0);
      c.face = sh.face;
      c.glyph = sh.ownGlyph ? sh.glyph : 0;
      c.size = size;
      c.bold = st.bold || s.bold;
      c.italic = st.italic || s.italic;
      c.underline = st.underline;
      c.strike = st.strike;
      c.whitespace = isBlank(rc.cp);
      c.hidden = !isKept || dropped[static_cast<size_t>(k)] || k >= maxVisible;
      // A colour tag replaces the text's colour but not its opacity; the two alphas multiply, so
      // fading the whole text also fades tagged parts.
      Color col = st.hasColor ? Color(st.color.r, st.color.g, st.color.b, st.color.a * s.color.a) : s.color;
      col.a *= st.alpha;
      c.color = col;
      float adv = advance_[static_cast<size_t>(k)];
      if (rc.cp == ' ') adv += spaceExtra;
      const float shift = st.voffset.abs + st.voffset.em * base;
      c.penX = pen;
      c.advance = adv;
      c.baseline = baseline + shift;
      c.origin = {pen + sh.emXOffset * size, c.baseline + sh.emYOffset * size};
      c.ascender = c.baseline + m.ascender * size;
      c.descender = c.baseline + m.descender * size;
      const GlyphBox box = (sh.face && c.glyph && !c.whitespace) ? sh.face->glyphBox(c.glyph) : GlyphBox{};
      if (box.empty()) {
        // Blanks and characters without an outline still get a box, from the pen to the end of the
        // advance and from descender to ascender.
        c.bottomLeft = {pen, c.descender};
        c.topRight = {pen + adv, c.ascender};
      } else {
        c.bottomLeft = c.origin + Vec2(box.xMin, box.yMin) * size;
        c.topRight = c.origin + Vec2(box.xMax, box.yMax) * size;
      }
      c.visible = !c.hidden && !c.whitespace && !box.empty() && c.face != nullptr;
      // Dropped characters do not move the pen, so the ellipsis follows the last kept one. Those
      // hidden by maxVisibleCharacters do move it, so nothing shifts as more of the text is shown.
      if (!dropped[static_cast<size_t>(k)]) {
        pen += adv;
        lastDrawn = k;
      }
    }
    if (isKept) {
      if (ellipsis[li] && ellipsisFace) {
        LaidOutChar e;
        const LaidOutChar* ref = lastDrawn >= 0 ? &out.chars[static_cast<size_t>(lastDrawn)] : nullptr;
        const float size = ref ? ref->size : base;
        e.cp = kEllipsis;
        // The ellipsis has no character of its own in the source, so it goes into extras and
        // points at the first hidden character.
        e.source = out.firstHiddenChar >= 0 && out.firstHiddenChar < n ? text.chars[static_cast<size_t>(out.firstHiddenChar)].source : 0;
        e.line = static_cast<int32_t>(li);
        e.face = ellipsisFace;
        e.glyph = ellipsisGlyph;
        e.size = size;
        e.penX = pen;
        e.advance = ellipsisAdvance * size;
        e.baseline = baseline;
        e.origin = {pen, baseline};
        const GlyphBox box = ellipsisFace->glyphBox(ellipsisGlyph);
        e.bottomLeft = e.origin + Vec2(box.xMin, box.yMin) * size;
        e.topRight = e.origin + Vec2(box.xMax, box.yMax) * size;
        e.ascender = baseline + ellipsisFace->metrics().ascender * size;
        e.descender = baseline + ellipsisFace->metrics().descender * size;
        e.color = ref ? ref->color : s.color;
        e.visible = !box.empty();
        out.extras.push_back(e);
        line.width += e.advance;
      }
      out.textMin = glm::min(out.textMin, Vec2(line.x, line.bottom));
      out.textMax = glm::max(out.textMax, Vec2(line.x + line.width, line.top));
      out.lines.push_back(line);
    }
  }
  if (out.lines.empty()) {
    // With no line kept the bounds are still infinite, so they become a single point at the
    // rectangle's top left.
    out.textMin = out.textMax = {s.rectMin.x, rectTop};
  }
  out.visibleCharCount = 0;
  for (const auto& c : out.chars) out.visibleCharCount += c.hidden ? 0 : 1;
  for (const auto& l : text.links)
    out.links.push_back({l.id, static_cast<int>(l.firstChar), static_cast<int>(l.charCount)});
}

}  // namespace fp
