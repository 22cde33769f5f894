// Taking the rich-text tags out of a lexicon text, so that pictures can be placed by the
// layout of the bare words, and finding the "#pic=NAME@" picture markers in it.
//
// The tags go in a fixed order (colour first, then bold and italic, then the layout
// tags, then decoration). A value tag "<T=...>" goes up to its ">" and a closing tag
// "</T>" goes whole. An opening tag without its ">" stays as it is and ends the removal
// of that tag, so a broken text can never hold the loop. Plain functions; no state.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

// The tag forms removed, in the order of removal.
enum class TagForm { Plain, Value };
struct RemovedTag {
  std::string name;
  TagForm form;
};
const std::vector<RemovedTag>& removedTags();

// `text` without the tags of removedTags().
std::string removeRichText(std::string text);

// One picture marker: "#pic=" at `begin`, its name, and the byte after its "@".
struct PictureMarker {
  size_t begin = 0;
  size_t end = 0;  // one past the "@"
  std::string name;
};
inline constexpr std::string_view kPictureMarkerStart = "#pic=";

// The first marker at or after `from`; nullopt when there is none, or when its "@" is
// missing (the rest of the text is then not a marker).
std::optional<PictureMarker> findPictureMarker(std::string_view text, size_t from = 0);

// `text` without every complete picture marker (an unclosed one stays as written).
std::string removePictureMarkers(std::string_view text);

// Whether `name` names a file right below the pictures' folder: not empty, and no
// "/", "\" or "..".
bool isPlainPictureName(std::string_view name);

}  // namespace fp
