// Rich text: the tag markup of UI texts, parsed into characters with styles and links.
//
// Tags (names case-insensitive, values optionally quoted):
//   <b> <i> <u> <s>                  bold, italic, underline, strike-through
//   <color=#RGB[A]|#RRGGBB[AA]|name> colour (names: black white red green blue cyan
//                                    magenta yellow orange purple grey gray); <#RRGGBB>
//                                    is short for it
//   <alpha=#AA>                      opacity of what follows
//   <size=N|N%|+N|-N|Nem>            font size: absolute, relative or added
//   <link="id"> or <link=id>         a link; its characters carry the link's index
//   <align=left|center|right|justified>  alignment of the lines that start after it
//   <voffset=N|Nem> <cspace=N|Nem>   baseline shift, extra letter spacing
//   <sup> <sub>                      small raised / lowered text
//   <uppercase>/<allcaps> <lowercase> <smallcaps>  letter case
//   <nobr>                           no line breaks inside
//   <br>                             line break
//   <noparse>...</noparse>           tags inside are shown as text
// Layout tags of other text renderers (font, sprite, style, mark, indent, line-height,
// line-indent, margin, mspace, pos, space, width, page) are recognised and dropped so
// their markup never shows. Anything else that looks like a tag, and a tag with a bad
// value, is shown as typed: its "<" becomes a plain character. Every closing tag of a
// known name is dropped, even without a matching opening tag.
// Plain values; no shared state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace fp {

enum class TextCase : uint8_t { Normal, Upper, Lower, SmallCaps };
enum class HAlign : uint8_t { Left, Center, Right, Justified };
enum class VAlign : uint8_t { Top, Middle, Bottom };

// A length that may follow the font size: value = abs + em * (font size).
struct RichLength {
  float abs = 0;
  float em = 0;
  bool operator==(const RichLength&) const = default;
};

struct RichStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool nobr = false;
  bool hasColor = false;
  Color color{1, 1, 1, 1};  // used when hasColor
  float alpha = 1;          // multiplies the colour's alpha
  // Size = sizeFactor * (the text's base size) + sizeAdd.
  float sizeFactor = 1;
  float sizeAdd = 0;
  RichLength voffset;  // em of the base size
  RichLength cspace;   // em of the character's size
  TextCase textCase = TextCase::Normal;
  int8_t align = -1;   // an HAlign, or -1 for the text's own alignment
  float size(float base) const { return sizeFactor * base + sizeAdd; }
  bool operator==(const RichStyle&) const = default;
};

struct RichChar {
  char32_t cp = 0;
  uint32_t source = 0;       // byte offset of the character in the source text
  uint16_t sourceLength = 1; // its length in bytes there
  uint16_t style = 0;        // index into RichText::styles
  int32_t link = -1;         // index into RichText::links, -1 for none
};

struct RichLink {
  std::string id;
  uint32_t firstChar = 0;  // index into RichText::chars
  uint32_t charCount = 0;
};

struct RichText {
  std::vector<RichChar> chars;    // the shown characters, tags taken out
  std::vector<RichStyle> styles;  // at least one
  std::vector<RichLink> links;
  // The shown characters as UTF-8 (tags taken out).
  std::string plainText() const;
};

// Parses `source`; with richText false every character is shown as it is.
void parseRichText(std::string_view source, bool richText, RichText& out);
RichText parseRichText(std::string_view source, bool richText = true);

// Reads a colour "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a name; false when invalid.
bool parseColorText(std::string_view text, Color& out);

}  // namespace fp
