// Text layout: rich text shaped with HarfBuzz and set into a rectangle: word wrap,
// horizontal and vertical alignment, line spacing, auto size between a minimum and a
// maximum, truncation or overflow, and a count of visible characters for typing effects.
//
// Coordinates are the text's own units (UI units, y up); the rectangle's bottom-left is
// `rectMin`. A width or height <= 0 means "unbounded" in that direction. Every shown
// character of the source (tags taken out, spaces and line breaks included) gets one
// LaidOutChar with its index in the source text, so callers can map between the text
// they set and what was laid out. `maxVisibleCharacters` counts those characters, never
// tag text, so a typing effect reveals tags whole.
//
// TextLayouter keeps scratch buffers and a cache of shaped words between calls (texts
// are laid out again and again while they are typed); TextLayout is a plain result.
// Both are single-threaded; fonts must outlive the layouter and the layouts.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/text/font_face.h"
#include "platform/text/rich_text.h"

namespace fp {

class FontFamily;

enum class TextOverflow : uint8_t {
  Overflow,  // lines past the rectangle's bottom are still laid out and drawn
  Truncate,  // lines that do not fit (and, without wrapping, characters past the right edge) are hidden
  Ellipsis,  // as Truncate, and the last kept line ends in "…"
};

struct TextLayoutSettings {
  const FontFamily* family = nullptr;  // nullptr: characters get no glyphs
  float fontSize = 36;
  bool bold = false;    // the whole text bold / italic (tags add to it)
  bool italic = false;
  Color color{1, 1, 1, 1};
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  bool wrap = true;
  TextOverflow overflow = TextOverflow::Overflow;
  float lineSpacing = 1;       // multiplies the distance between baselines
  float characterSpacing = 0;  // extra advance per character, em
  bool autoSize = false;       // pick the largest size in [minSize, maxSize] that fits
  float minSize = 10;
  float maxSize = 72;
  int maxVisibleCharacters = -1;  // < 0: all
  bool richText = true;
  Vec2 rectMin{0, 0};
  Vec2 rectSize{0, 0};
};

struct LaidOutChar {
  char32_t cp = 0;
  uint32_t source = 0;        // byte offset in the source text
  uint16_t sourceLength = 1;  // bytes in the source text
  int32_t link = -1;          // index into TextLayout::links
  int32_t line = 0;
  const FontFace* face = nullptr;
  uint32_t glyph = 0;
  float size = 0;             // font size of this character
  float penX = 0;             // left edge of its cell
  float advance = 0;          // width of its cell
  Vec2 origin{0, 0};          // glyph origin on the (shifted) baseline
  Vec2 bottomLeft{0, 0};      // ink box; for blanks the cell from descender to ascender
  Vec2 topRight{0, 0};
  float baseline = 0;
  float ascender = 0;         // y of this character's ascender line
  float descender = 0;        // y of its descender line
  Color color{1, 1, 1, 1};
  bool bold = false, italic = false, underline = false, strike = false;
  bool whitespace = false;    // space, tab, line break and other blanks
  bool hidden = false;        // dropped by truncation or beyond maxVisibleCharacters
  bool visible = false;       // has ink and is not hidden: this one is drawn
};

struct LaidOutLine {
  int firstChar = 0;
  int charCount = 0;
  float x = 0;          // left edge of the first character
  float width = 0;      // without trailing blanks
  float baseline = 0;
  float top = 0;        // highest ascender on the line
  float bottom = 0;     // lowest descender
};

struct LaidOutLink {
  std::string id;
  int firstChar = 0;
  int charCount = 0;
};

struct CaretPlace {
  float x = 0;
  float baseline = 0;
  float top = 0;
  float bottom = 0;
  int line = 0;
};

struct TextLayout {
  std::vector<LaidOutChar> chars;   // one per shown character of the source
  std::vector<LaidOutChar> extras;  // generated glyphs (the ellipsis), drawn after chars
  std::vector<LaidOutLine> lines;   // the kept lines
  std::vector<LaidOutLink> links;
  float fontSize = 0;               // the base size used (after auto size)
  int totalLineCount = 0;           // lines before truncation
  Vec2 textMin{0, 0};               // bounds of the kept lines
  Vec2 textMax{0, 0};
  float preferredWidth = 0;         // widest line with the wrapping used
  float naturalWidth = 0;           // widest paragraph without any wrapping
  float preferredHeight = 0;        // height of all lines
  bool overflowed = false;          // the text did not fit the rectangle
  int firstHiddenChar = -1;         // first character dropped by truncation, -1 none
  int visibleCharCount = 0;         // characters shown (maxVisibleCharacters applied)

  int lineCount() const { return static_cast<int>(lines.size()); }
  // Character whose cell (pen .. pen+advance, line bottom .. line top) holds p; -1 none.
  int characterAt(Vec2 p) const;
  // Index into links of the link under p; -1 none.
  int linkAt(Vec2 p) const;
  // Character laid out from the source byte offset; -1 when it is in a tag or past the end.
  int charIndexForSource(size_t byteOffset) const;
  // Caret index (0..chars.size()) nearest to p.
  int caretIndexAt(Vec2 p) const;
  // Where the caret stands before character `caretIndex` (or after the last one).
  CaretPlace caretPlace(int caretIndex) const;
};

class TextLayouter {
 public:
  void layout(std::string_view text, const TextLayoutSettings& settings, TextLayout& out);
  void layout(const RichText& text, const TextLayoutSettings& settings, TextLayout& out);

 private:
  struct Shaped {
    const FontFace* face = nullptr;
    uint32_t glyph = 0;
    float emAdvance = 0;
    float emXOffset = 0;
    float emYOffset = 0;
    bool ownGlyph = false;  // false: folded into the previous character's cluster
  };
  struct LineBreak {
    int first = 0;
    int count = 0;
    float width = 0;
    float ascent = 0, descent = 0, gap = 0;
    bool endsParagraph = false;
  };
  void shape(const RichText& text, const TextLayoutSettings& s);
  float breakLines(const RichText& text, const TextLayoutSettings& s, float base, std::vector<LineBreak>& lines,
                   float& maxWidth);
  bool fits(const TextLayoutSettings& s, float height, float maxWidth) const;

  // Shaped words per face: glyph runs stored one after another in `glyphs`.
  struct WordHash {
    using is_transparent = void;
    size_t operator()(std::u32string_view s) const { return std::hash<std::u32string_view>()(s); }
  };
  struct WordEq {
    using is_transparent = void;
    bool operator()(std::u32string_view a, std::u32string_view b) const { return a == b; }
  };
  struct WordCache {
    std::unordered_map<std::u32string, std::pair<uint32_t, uint32_t>, WordHash, WordEq> words;
    std::vector<ShapedGlyph> glyphs;
  };
  void shapeWord(const FontFace& face, size_t begin, size_t end);
  std::unordered_map<const FontFace*, WordCache> wordCache_;

  RichText rich_;
  std::vector<Shaped> shaped_;
  std::vector<char32_t> cps_;
  std::vector<float> advance_;
  std::vector<LineBreak> breaks_;
};

}  // namespace fp
