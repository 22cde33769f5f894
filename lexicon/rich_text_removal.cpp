/*
 * Strips rich-text tags and picture markers from strings. removeRichText goes through the table of
 * removedTags and hands each name to removePlain or removeValue by its form, while
 * removePictureMarkers walks the text with findPictureMarker. Tags are matched as literal,
 * case-sensitive text, without checking that they come in pairs.
 */
#include "lexicon/rich_text_removal.h"

namespace fp {

namespace {

void eraseAll(std::string& text, const std::string& piece) {
  // The search starts at the front after each removal because erasing can bring two halves of the
  // same tag together. Each round shortens the text, so the loop ends.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece)) text.erase(at, piece.size());
}

void removePlain(std::string& text, const std::string& name) {
  eraseAll(text, "<" + name + ">");
  eraseAll(text, "</" + name + ">");
}

void removeValue(std::string& text, const std::string& name) {
  const std::string open = "<" + name + "=";
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open)) {
    const size_t close = text.find('>', at);
    // No ">" after it: no later opening tag has one either; the rest stays as written.
    if (close == std::string::npos) break;
    text.erase(at, close + 1 - at);
  }
  eraseAll(text, "</" + name + ">");
}

}  // namespace

const std::vector<RemovedTag>& removedTags() {
  // Built once, at the first call, so the returned reference stays valid.
  static const std::vector<RemovedTag> tags = [] {
    std::vector<RemovedTag> t;
    t.push_back({"color", TagForm::Value});
    for (const char* n : {"b", "i"}) t.push_back({n, TagForm::Plain});
    for (const char* n : {"align", "size", "cspace", "font", "indent", "line-height", "line-indent", "link", "margin",
                          "margin-left", "margin-right", "mark", "mspace", "noparse"})
      t.push_back({n, TagForm::Value});
    // The search text ends in an equals sign, so "sprite" does not match "sprite index=" and each
    // spelling needs its own row.
    for (const char* n : {"nobr", "page", "pos", "space", "sprite index", "sprite name", "sprite", "style", "voffset",
                          "width"})
      t.push_back({n, TagForm::Value});
    for (const char* n : {"u", "s", "sup", "sub", "allcaps", "smallcaps", "uppercase"})
      t.push_back({n, TagForm::Plain});
    return t;
  }();
  return tags;
}

std::string removeRichText(std::string text) {
  for (const RemovedTag& t : removedTags()) {
    if (t.form == TagForm::Plain) removePlain(text, t.name);
    else removeValue(text, t.name);
  }
  return text;
}

std::optional<PictureMarker> findPictureMarker(std::string_view text, size_t from) {
  const size_t begin = text.find(kPictureMarkerStart, from);
  if (begin == std::string_view::npos) return std::nullopt;
  const size_t at = text.find('@', begin + kPictureMarkerStart.size());
  if (at == std::string_view::npos) return std::nullopt;
  PictureMarker m;
  m.begin = begin;
  m.end = at + 1;
  // In "a#pic=dog@b" begin is 1 and the "@" is at 9, so the name is the 9 - 1 - 5 = 3 bytes from
  // 6, "dog", and end is 10.
  m.name = std::string(text.substr(begin + kPictureMarkerStart.size(), at - begin - kPictureMarkerStart.size()));
  return m;
}

std::string removePictureMarkers(std::string_view text) {
  std::string out;
  size_t from = 0;
  while (auto m = findPictureMarker(text, from)) {
    out.append(text.substr(from, m->begin - from));
    from = m->end;
  }
  // What follows the last complete marker, an unclosed one included, is copied as it is.
  out.append(text.substr(from));
  return out;
}

bool isPlainPictureName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

}  // namespace fp
