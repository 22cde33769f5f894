/*
 * Turns a tagged string into a flat list of characters, each pointing at a shared style and
 * perhaps a link. The parser walks the source once: at a "<" it tries to read a tag, and whatever
 * is not accepted as one is emitted as an ordinary character. Tags only change counters, stacks
 * and a dirty flag; the next emitted character folds that state into a style and looks up or adds
 * its index. Links are recorded as character ranges, opened with a start index and given their
 * length when they close.
 */
#include "platform/text/rich_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/text/utf8.h"

namespace fp {

namespace {

// Bounds the search for ">", brackets included, so a stray "<" in a long text costs a scan of at
// most 128 bytes.
constexpr size_t kMaxTagLength = 128;

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower has undefined behaviour for a negative char, which UTF-8 bytes
  // can be.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string_view unquote(std::string_view s) {
  s = trim(s);
  // Removes one pair of quotes, and only when both ends match; a lone quote stays part of the
  // value.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  return s;
}

bool parseNumber(std::string_view s, float& out) {
  s = trim(s);
  // std::from_chars does not accept a leading plus sign, so it is taken off here.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  // The number must use up the whole text, so "12x" is refused rather than read as 12.
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A length with an optional unit: "12", "12px", "0.5em", "50%" (of an em).
bool parseLength(std::string_view s, RichLength& out) {
  // The result sets either em or abs, and the other stays 0: "50%" and "0.5em" both give em = 0.5,
  // while "12px" and "12" give abs = 12.
  s = unquote(s);
  const std::string l = lower(s);
  std::string_view v = l;
  float n = 0;
  out = {};
  if (v.ends_with("em")) {
    if (!parseNumber(v.substr(0, v.size() - 2), n)) return false;
    out.em = n;
  } else if (v.ends_with("%")) {
    if (!parseNumber(v.substr(0, v.size() - 1), n)) return false;
    out.em = n / 100.0f;
  } else {
    if (v.ends_with("px")) v.remove_suffix(2);
    if (!parseNumber(v, n)) return false;
    out.abs = n;
  }
  return true;
}

bool isIgnoredTag(std::string_view name) {
  static constexpr std::string_view kIgnored[] = {
      "font", "sprite", "style", "mark", "indent", "line-height", "line-indent", "margin", "margin-left",
      "margin-right", "mspace", "pos", "space", "width", "page", "font-weight", "gradient", "rotate"};
  for (auto n : kIgnored)
    if (name == n) return true;
  return false;
}

char32_t toUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // The accented Latin-1 letters sit 32 above their capitals; 0xF7 is the division sign and has no
  // case. The capital of 0xFF lies outside the block, so it gets its own line. Letters beyond
  // these ranges pass through unchanged.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  return c;
}

char32_t toLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // The reverse of toUpper; 0xD7, the multiplication sign, is left out for the same reason.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  return c;
}

class Parser {
 public:
  Parser(std::string_view src, RichText& out) : src_(src), out_(out) {
    out_.chars.clear();
    out_.styles.clear();
    out_.links.clear();
    // Style 0 is the default style, so the list is not empty even when the text is.
    out_.styles.push_back(RichStyle{});
  }

  void run(bool richText) {
    size_t p = 0;
    while (p < src_.size()) {
      if (richText && src_[p] == '<') {
        // A result of 0 falls through to the code below, which emits just the "<"; the bytes after
        // it are then read again as normal text.
        const size_t used = tryTag(p);
        if (used > 0) {
          p += used;
          continue;
        }
      }
      size_t len = 1;
      const char32_t cp = utf8::decode(src_, p, len);
      if (cp == '\r' && p + 1 < src_.size() && src_[p + 1] == '\n') {
        p += 1;  // "\r\n" is one line break
        continue;
      }
      emit(cp, p, len);
      p += len;
    }
    // A link that is still open at the end of the text runs to the last character.
    if (link_ >= 0) closeLink();
  }

 private:
  // Tries to read a tag at p; returns the bytes it used, 0 when it is not a tag.
  size_t tryTag(size_t p) {
    const size_t limit = std::min(src_.size(), p + kMaxTagLength);
    size_t q = p + 1;
    while (q < limit && src_[q] != '>' && src_[q] != '<') ++q;
    // Stopping at a second "<" lets a later tag survive a stray bracket: in "a < b <i>" the first
    // "<" is shown and "<i>" still works.
    if (q >= limit || src_[q] != '>') return 0;
    const std::string_view body = src_.substr(p + 1, q - p - 1);
    const size_t used = q - p + 1;
    // Inside noparse only the closing tag is recognised, so other markup reaches the output as
    // typed.
    if (noparse_) {
      if (lower(trim(body)) == "/noparse") {
        noparse_ = false;
        return used;
      }
      return 0;
    }
    if (body.empty()) return 0;
    if (body.front() == '/') return closeTag(lower(trim(body.substr(1)))) ? used : 0;
    // "<#RRGGBB>" is a short colour tag, closed by "</color>".
    if (body.front() == '#') {
      Color c;
      if (!parseColorText(body, c)) return 0;
      colors_.push_back(c);
      dirty_ = true;
      return used;
    }

    std::string name;
    std::string_view value;
    bool hasValue = false;
    // The split is at the first "=", so the name part may hold several words, as in "sprite name"
    // from a sprite tag; openTag deals with that at its end.
    if (const size_t eq = body.find('='); eq != std::string_view::npos) {
      name = lower(trim(body.substr(0, eq)));
      value = body.substr(eq + 1);
      hasValue = true;
    } else {
      name = lower(trim(body));
    }
    if (name.empty()) return 0;
    return openTag(name, value, hasValue, p, used) ? used : 0;
  }

  bool openTag(const std::string& name, std::string_view value, bool hasValue, size_t p, size_t used) {
    // Counters rather than flags let tags nest: after "<b><b></b>" the count is 1 and the text is
    // still bold. A value, as in "<b=1>", makes the tag invalid.
    auto plain = [&](int& counter) {
      if (hasValue) return false;
      ++counter;
      dirty_ = true;
      return true;
    };
    if (name == "b") return plain(bold_);
    if (name == "i") return plain(italic_);
    if (name == "u") return plain(underline_);
    if (name == "s") return plain(strike_);
    if (name == "nobr") return plain(nobr_);
    if (name == "br") {
      if (hasValue) return false;
      // The line break takes the position and length of the tag itself, so it maps back to the 4
      // bytes of "<br>".
      emit('\n', p, used);
      return true;
    }
    if (name == "noparse") {
      if (hasValue) return false;
      noparse_ = true;
      return true;
    }
    if (name == "color") {
      Color c;
      if (!hasValue || !parseColorText(unquote(value), c)) return false;
      colors_.push_back(c);
      dirty_ = true;
      return true;
    }
    if (name == "alpha") {
      const auto v = unquote(value);
      if (!hasValue || v.size() != 3 || v[0] != '#' || hexDigit(v[1]) < 0 || hexDigit(v[2]) < 0) return false;
      // "#80" gives 128 / 255, about 0.5. There is no stack for alpha: a new tag replaces the
      // value and the closing tag sets it back to 1.
      alpha_ = static_cast<float>(hexDigit(v[1]) * 16 + hexDigit(v[2])) / 255.0f;
      dirty_ = true;
      return true;
    }
    if (name == "size") {
      if (!hasValue) return false;
      const auto v = unquote(value);
      // A size is a pair (f, a) meaning f * base + a, and a new tag builds on the innermost open
      // one; (1, 0) is the plain base size.
      auto [f, a] = sizes_.empty() ? std::pair<float, float>{1, 0} : sizes_.back();
      float n = 0;
      RichLength len;
      if (!v.empty() && (v.front() == '+' || v.front() == '-') && !v.ends_with("%") && !v.ends_with("em")) {
        if (!parseNumber(v.substr(1), n)) return false;
        // A signed number changes only the added part: "+4" on (1, 0) gives (1, 4), which is 24 at
        // a base size of 20.
        a += v.front() == '+' ? n : -n;
      } else if (parseLength(v, len)) {
        // A relative size scales both parts, so "50%" inside (1, 4) gives (0.5, 2). An absolute
        // one drops the base: "30" gives (0, 30). A plain 0 takes the first branch and ends as (0,
        // 0).
        if (len.em != 0 || len.abs == 0) {
          f *= len.em;
          a *= len.em;
        } else {
          f = 0;
          a = len.abs;
        }
      } else {
        return false;
      }
      sizes_.push_back({f, a});
      dirty_ = true;
      return true;
    }
    if (name == "link") {
      // Links do not nest: a character holds one link index, so opening a second link ends the
      // first.
      if (link_ >= 0) closeLink();
      RichLink l;
      l.id = std::string(hasValue ? unquote(value) : std::string_view{});
      // The index of the next character to be emitted; closeLink works out the count from it.
      l.firstChar = static_cast<uint32_t>(out_.chars.size());
      out_.links.push_back(std::move(l));
      link_ = static_cast<int32_t>(out_.links.size() - 1);
      return true;
    }
    if (name == "align") {
      const std::string v = lower(unquote(value));
      int a = -1;
      if (v == "left") a = 0;
      else if (v == "center") a = 1;
      else if (v == "right") a = 2;
      else if (v == "justified" || v == "flush") a = 3;
      if (a < 0) return false;
      aligns_.push_back(static_cast<int8_t>(a));
      dirty_ = true;
      return true;
    }
    if (name == "voffset" || name == "cspace") {
      RichLength len;
      if (!hasValue || !parseLength(value, len)) return false;
      (name == "voffset" ? voffsets_ : cspaces_).push_back(len);
      dirty_ = true;
      return true;
    }
    if (name == "sup" || name == "sub") {
      if (hasValue) return false;
      auto [f, a] = sizes_.empty() ? std::pair<float, float>{1, 0} : sizes_.back();
      sizes_.push_back({f * 0.6f, a * 0.6f});
      RichLength base = voffsets_.empty() ? RichLength{} : voffsets_.back();
      // The shift is in em of the base size, so it is multiplied by the factor of the surrounding
      // text, taken before the 0.6 reduction: inside "<size=200%>" a superscript rises 0.9 em of
      // the base.
      base.em += name == "sup" ? 0.45f * f : -0.15f * f;
      voffsets_.push_back(base);
      ++supSub_;
      dirty_ = true;
      return true;
    }
    if (name == "uppercase" || name == "allcaps" || name == "lowercase" || name == "smallcaps") {
      if (hasValue) return false;
      cases_.push_back(name == "lowercase" ? TextCase::Lower : name == "smallcaps" ? TextCase::SmallCaps : TextCase::Upper);
      dirty_ = true;
      return true;
    }
    // "sprite name=..." and friends: the first word names the tag.
    const std::string first = name.substr(0, name.find(' '));
    return isIgnoredTag(first);
  }

  bool closeTag(const std::string& name) {
    // A closing tag without an opening one leaves the counter at 0 and still returns true, so it
    // is dropped from the text.
    auto dec = [&](int& counter) {
      if (counter > 0) --counter;
      dirty_ = true;
      return true;
    };
    auto pop = [&](auto& stack) {
      if (!stack.empty()) stack.pop_back();
      dirty_ = true;
      return true;
    };
    if (name == "b") return dec(bold_);
    if (name == "i") return dec(italic_);
    if (name == "u") return dec(underline_);
    if (name == "s") return dec(strike_);
    if (name == "nobr") return dec(nobr_);
    if (name == "color") return pop(colors_);
    if (name == "alpha") {
      alpha_ = 1;
      dirty_ = true;
      return true;
    }
    if (name == "size") return pop(sizes_);
    if (name == "link") {
      if (link_ >= 0) closeLink();
      return true;
    }
    if (name == "align") return pop(aligns_);
    if (name == "voffset") return pop(voffsets_);
    if (name == "cspace") return pop(cspaces_);
    if (name == "sup" || name == "sub") {
      // Opening pushed onto two stacks, so closing pops both. The counter keeps a stray "</sup>"
      // from removing an entry that belongs to a size or voffset tag. Both tags share it, so
      // "</sub>" also closes "<sup>".
      if (supSub_ > 0) {
        --supSub_;
        pop(sizes_);
        pop(voffsets_);
      }
      return true;
    }
    if (name == "uppercase" || name == "allcaps" || name == "lowercase" || name == "smallcaps") return pop(cases_);
    if (name == "noparse" || name == "br") return true;
    return isIgnoredTag(name.substr(0, name.find(' ')));
  }

  void closeLink() {
    auto& l = out_.links[static_cast<size_t>(link_)];
    // Needs an open link, since link_ is used as an index; the callers test for that first.
    l.charCount = static_cast<uint32_t>(out_.chars.size()) - l.firstChar;
    link_ = -1;
  }

  // Flattens the parser state into one style: the last entry of each stack wins, and an empty
  // stack leaves the default of RichStyle.
  RichStyle current() const {
    RichStyle s;
    s.bold = bold_ > 0;
    s.italic = italic_ > 0;
    s.underline = underline_ > 0;
    s.strike = strike_ > 0;
    s.nobr = nobr_ > 0;
    if (!colors_.empty()) {
      s.hasColor = true;
      s.color = colors_.back();
    }
    s.alpha = alpha_;
    if (!sizes_.empty()) {
      s.sizeFactor = sizes_.back().first;
      s.sizeAdd = sizes_.back().second;
    }
    if (!voffsets_.empty()) s.voffset = voffsets_.back();
    if (!cspaces_.empty()) s.cspace = cspaces_.back();
    if (!cases_.empty()) s.textCase = cases_.back();
    if (!aligns_.empty()) s.align = aligns_.back();
    return s;
  }

  uint16_t styleIndex(const RichStyle& s) {
    // Styles change only at tags, so comparing with the last few is enough.
    const size_t n = out_.styles.size();
    // An equal style further back is not found and gets added again, so two different indexes can
    // stand for equal styles. Compare the styles themselves, not the indexes, to learn whether
    // they differ.
    for (size_t k = 0; k < std::min<size_t>(n, 4); ++k)
      if (out_.styles[n - 1 - k] == s) return static_cast<uint16_t>(n - 1 - k);
    // Indexes are 16 bits wide; once the list is full, further new styles share the last entry.
    if (n >= 65535) return static_cast<uint16_t>(n - 1);
    out_.styles.push_back(s);
    return static_cast<uint16_t>(n);
  }

  void emit(char32_t cp, size_t source, size_t length) {
    // The style is worked out only when a character needs it, so a run of tags with no text
    // between them adds at most one style.
    if (dirty_) {
      style_ = current();
      styleIdx_ = styleIndex(style_);
      dirty_ = false;
    }
    RichChar c;
    c.cp = cp;
    c.source = static_cast<uint32_t>(source);
    c.sourceLength = static_cast<uint16_t>(std::min<size_t>(length, 65535));
    c.style = styleIdx_;
    c.link = link_;
    switch (style_.textCase) {
      case TextCase::Upper: c.cp = toUpper(cp); break;
      case TextCase::Lower: c.cp = toLower(cp); break;
      case TextCase::SmallCaps:
        // Only characters that change in upper case shrink: at size 20, "a" becomes an "A" of size
        // 16, while "A" and "1" stay at 20. styleIdx_ is left alone, so the next character starts
        // from the full size again.
        if (toUpper(cp) != cp) {
          RichStyle small = style_;
          small.sizeFactor *= 0.8f;
          small.sizeAdd *= 0.8f;
          c.cp = toUpper(cp);
          c.style = styleIndex(small);
        }
        break;
      case TextCase::Normal: break;
    }
    out_.chars.push_back(c);
  }

  std::string_view src_;
  RichText& out_;
  int bold_ = 0, italic_ = 0, underline_ = 0, strike_ = 0, nobr_ = 0, supSub_ = 0;
  bool noparse_ = false;
  float alpha_ = 1;
  std::vector<Color> colors_;
  std::vector<std::pair<float, float>> sizes_;
  std::vector<RichLength> voffsets_, cspaces_;
  std::vector<TextCase> cases_;
  std::vector<int8_t> aligns_;
  int32_t link_ = -1;
  // Starts true so that the first character computes its style.
  bool dirty_ = true;
  RichStyle style_;
  uint16_t styleIdx_ = 0;
};

}  // namespace

bool parseColorText(std::string_view text, Color& out) {
  const std::string t = lower(trim(text));
  if (!t.empty() && t[0] == '#') {
    const std::string_view h = std::string_view(t).substr(1);
    for (char c : h)
      if (hexDigit(c) < 0) return false;
    auto byteAt = [&](size_t i) { return static_cast<float>(hexDigit(h[i]) * 16 + hexDigit(h[i + 1])) / 255.0f; };
    // Multiplying by 17 doubles the digit, as the short form means: "#f80" gives 255, 136 and 0,
    // the same as "#ff8800".
    auto nibbleAt = [&](size_t i) { return static_cast<float>(hexDigit(h[i]) * 17) / 255.0f; };
    if (h.size() == 3 || h.size() == 4) {
      out = {nibbleAt(0), nibbleAt(1), nibbleAt(2), h.size() == 4 ? nibbleAt(3) : 1.0f};
      return true;
    }
    if (h.size() == 6 || h.size() == 8) {
      out = {byteAt(0), byteAt(2), byteAt(4), h.size() == 8 ? byteAt(6) : 1.0f};
      return true;
    }
    return false;
  }
  struct Named {
    std::string_view name;
    Color c;
  };
  static const Named kNames[] = {
      {"black", {0, 0, 0, 1}},       {"white", {1, 1, 1, 1}},
      {"red", {1, 0, 0, 1}},         {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},        {"cyan", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},     {"yellow", {1, 0.92156863f, 0.015686275f, 1}},
      {"orange", {1, 0.5f, 0, 1}},   {"purple", {0.627451f, 0.1254902f, 0.9411765f, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
  };
  for (const auto& n : kNames)
    if (t == n.name) {
      out = n.c;
      return true;
    }
  return false;
}

void parseRichText(std::string_view source, bool richText, RichText& out) {
  Parser p(source, out);
  p.run(richText);
}

RichText parseRichText(std::string_view source, bool richText) {
  RichText t;
  parseRichText(source, richText, t);
  return t;
}

std::string RichText::plainText() const {
  std::string s;
  // One byte per character is exact for ASCII; other text makes the string grow.
  s.reserve(chars.size());
  for (const auto& c : chars) utf8::append(s, c.cp);
  return s;
}

}  // namespace fp
