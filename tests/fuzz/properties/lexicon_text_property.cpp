// Lexicon texts: picture markers are found where they stand and taken out exactly; tag
// removal never adds; rich text keeps its characters, styles and links consistent, and
// its words and links written back as markup read again the same.
#include "lexicon/rich_text_removal.h"
#include "platform/text/rich_text.h"
#include "tests/fuzz/properties/fuzz_properties.h"

namespace fp::fuzz {
namespace {

// Builds the text without its markers from findPictureMarker's results alone, then holds
// removePictureMarkers to it. In "a#pic=x@b" the marker runs from 1 to 8, its name is "x", and
// "ab" is expected.
void checkMarkers(std::string_view text) {
  std::string expected;
  size_t from = 0;
  while (auto m = findPictureMarker(text, from)) {
    // begin >= from and begin < end also make from grow on each turn, so the loop comes to an end.
    require(m->begin >= from && m->begin < m->end && m->end <= text.size(), "a picture marker lies outside the text");
    require(text.substr(m->begin, kPictureMarkerStart.size()) == kPictureMarkerStart, "a marker does not start with #pic=");
    require(text[m->end - 1] == '@', "a marker does not end with @");
    const size_t nameAt = m->begin + kPictureMarkerStart.size();
    // The length test has to come first: with end below nameAt + 1 the unsigned subtraction would
    // wrap round to a huge count. An empty name passes, as end is then exactly nameAt + 1.
    require(m->end >= nameAt + 1 && text.substr(nameAt, m->end - 1 - nameAt) == m->name, "a marker's name is not its text");
    expected.append(text.substr(from, m->begin - from));
    from = m->end;
  }
  // The rest after the last marker; without a marker from is still 0 and the whole text is
  // expected back.
  if (from < text.size()) expected.append(text.substr(from));
  require(removePictureMarkers(text) == expected, "removing markers takes out more or less than the markers");
  if (isPlainPictureName(text))
    require(!text.empty() && text.find('/') == std::string_view::npos && text.find('\\') == std::string_view::npos &&
                text.find("..") == std::string_view::npos,
            "a picture name reaching outside its folder counts as plain");
}

void checkTagRemoval(std::string_view text) {
  const std::string bare = removeRichText(std::string(text));
  require(bare.size() <= text.size(), "removing tags makes the text longer");
  // Only '<' counts as the start of a tag, so a text with a lone '>' must come back unchanged.
  if (text.find('<') == std::string_view::npos) require(bare == text, "removing tags changes a text without tags");
}

// The shown characters with their links, as markup that shows the same.
std::optional<std::string> writeBack(const RichText& rt) {
  // open is the link of the characters written so far, -1 for none. When it changes, the old link
  // is closed before the next is opened, so links follow one another and never nest.
  std::string out;
  int32_t open = -1;
  for (const RichChar& c : rt.chars) {
    if (c.link != open) {
      if (open >= 0) out += "</link>";
      if (c.link >= 0) {
        // The 9 added to the id's length is the tag around it, seven characters before and two
        // after: an id of 119 just fits, one of 120 gives up. A quote or angle bracket in the id
        // could end the tag early.
        const std::string& id = rt.links[static_cast<size_t>(c.link)].id;
        // Quoted, the tag must still fit the parser's limit on a tag's length.
        if (id.find_first_of("\"<>") != std::string::npos || id.size() + 9 > 128) return std::nullopt;
        out += "<link=\"" + id + "\">";
      }
      open = c.link;
    }
    // A carriage return before a line feed would join it into one line break.
    if (c.cp == '\r') return std::nullopt;
    // On its own this character could be read as the start of a tag.
    if (c.cp == '<')
      out += "<noparse><</noparse>";
    else {
      // A text of just this character lets plainText do the encoding, the same one the comparison
      // in checkRichText uses.
      RichText one;
      one.chars.push_back(c);
      out += one.plainText();
    }
  }
  if (open >= 0) out += "</link>";
  return out;
}

// Checks the indices and ranges first, because the link loop and writeBack then use them to reach
// into the lists.
void checkRichText(std::string_view text) {
  const RichText rt = parseRichText(text);
  require(!rt.styles.empty(), "rich text without a style");
  uint32_t lastSource = 0;
  for (const RichChar& c : rt.chars) {
    require(c.style < rt.styles.size(), "a character's style is not in the list");
    require(c.link < 0 || static_cast<size_t>(c.link) < rt.links.size(), "a character's link is not in the list");
    require(static_cast<size_t>(c.source) + c.sourceLength <= text.size(), "a character lies outside the source");
    // Equal positions pass, so several characters may come from the same place in the source.
    require(c.source >= lastSource, "characters are out of order");
    lastSource = c.source;
  }
  for (size_t i = 0; i < rt.links.size(); ++i) {
    const RichLink& l = rt.links[i];
    require(static_cast<size_t>(l.firstChar) + l.charCount <= rt.chars.size(), "a link reaches past the text");
    // The other direction of the link check above: each character in link i's range must name link
    // i.
    for (uint32_t k = 0; k < l.charCount; ++k)
      require(rt.chars[l.firstChar + k].link == static_cast<int32_t>(i), "a link's characters do not carry it");
  }
  if (text.find('<') == std::string_view::npos)
    require(parseRichText(text, false).plainText() == rt.plainText(), "a text without tags shows differently as rich text");

  const auto markup = writeBack(rt);
  // No markup means the text cannot be written faithfully, so only the checks so far apply to it.
  if (!markup) return;
  const RichText again = parseRichText(*markup);
  require(again.plainText() == rt.plainText(), "written rich text shows other words");
  // writeBack works from the characters, so a link without any leaves no trace in the markup. Such
  // links are dropped on both sides before the rest are paired by position.
  std::vector<const RichLink*> a, b;
  for (const auto& l : rt.links)
    if (l.charCount > 0) a.push_back(&l);
  for (const auto& l : again.links)
    if (l.charCount > 0) b.push_back(&l);
  require(a.size() == b.size(), "written rich text has other links");
  for (size_t i = 0; i < a.size(); ++i)
    require(a[i]->id == b[i]->id && a[i]->firstChar == b[i]->firstChar && a[i]->charCount == b[i]->charCount,
            "link " + std::to_string(i) + " changes when written back");
}

}  // namespace

void checkLexiconText(std::string_view data) {
  checkMarkers(data);
  checkTagRemoval(data);
  checkRichText(data);
}

}  // namespace fp::fuzz
