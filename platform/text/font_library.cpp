/*
 * Keeps a table of font families by name and opens their files only when a style is first asked
 * for. A lookup goes from family() to FontFamily::face(), which calls back into loadFace() through
 * its owner and remembers the outcome. Unknown names and families without a usable face fall back
 * to the default family, and each distinct problem is reported once.
 */
#include "platform/text/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace fp {

FontLibrary::LibraryHandle::LibraryHandle() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) == 0) ft = lib;
}

// FT_Done_FreeType also destroys the library's remaining faces, so each FontFace must be gone
// before this runs, or its own FT_Done_Face would touch freed memory.
FontLibrary::LibraryHandle::~LibraryHandle() {
  if (ft) FT_Done_FreeType(static_cast<FT_Library>(ft));
}

FontLibrary::FontLibrary(Log* log, FontLibraryOptions options) : log_(log) {
  const auto& dir = options.systemFontDir;
  // Registering only stores paths. The entry must exist from the start because defaultFamily()
  // dereferences its lookup without a check.
  addFamily(std::string(kDefaultFamily), {dir / "DejaVuSans.ttf", dir / "DejaVuSans-Bold.ttf",
                                          dir / "DejaVuSans-Oblique.ttf", dir / "DejaVuSans-BoldOblique.ttf"});
  if (!library_.ft) warnOnce("freetype", "Schriften: FreeType could not be initialised; text shows no glyphs");
}

FontLibrary::~FontLibrary() = default;

void FontLibrary::warnOnce(const std::string& key, const std::string& text) const {
  if (warned_.count(key)) return;
  warned_[key] = true;
  if (log_)
    log_->warning(text);
  else
    std::fprintf(stderr, "%s\n", text.c_str());
}

// A name already in the table is replaced, which destroys the old family with its faces; pointers
// and references handed out for it become invalid.
void FontLibrary::addFamily(std::string name, FontFamilyFiles files) {
  auto f = std::make_unique<FontFamily>();
  f->name_ = name;
  f->files_ = std::move(files);
  f->owner_ = this;
  families_[std::move(name)] = std::move(f);
}

bool FontLibrary::addFamiliesFromFile(const std::filesystem::path& file) {
  auto text = readTextFile(file);
  if (!text) {
    warnOnce("file:" + file.string(), "Schriften: cannot read " + file.string());
    return false;
  }
  std::string error;
  auto j = parseJsonText(*text, &error);
  if (!j || !j->is_object() || !j->contains("families") || !(*j)["families"].is_array()) {
    // An empty `error` means the JSON parsed but has the wrong shape, so the message shows the
    // expected form instead.
    warnOnce("file:" + file.string(), "Schriften: " + file.string() + ": " +
                                          (error.empty() ? std::string("expected {\"families\": [...]}") : error));
    return false;
  }
  const auto base = file.parent_path();
  // Relative paths start at the list's own folder: "A.ttf" in fonts/list.json becomes fonts/A.ttf.
  // An absent or non-string key gives an empty path, which loadFace() takes as a style the family
  // does not have.
  auto pathOf = [&](const nlohmann::json& e, const char* key) -> std::filesystem::path {
    if (!e.contains(key) || !e[key].is_string()) return {};
    std::filesystem::path p = e[key].get<std::string>();
    return p.is_absolute() ? p : base / p;
  };
  // Check every entry before adding any, so a bad file changes nothing.
  const auto& list = (*j)["families"];
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i];
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("regular") ||
        !e["regular"].is_string()) {
      warnOnce("file:" + file.string(), "Schriften: " + file.string() + ": /families/" + std::to_string(i) +
                                            " needs \"name\" and \"regular\"");
      return false;
    }
  }
  // Font files are not opened here, so a wrong path shows up only when that style is requested. Of
  // two entries with the same name the later one wins.
  for (const auto& e : list)
    addFamily(e["name"].get<std::string>(),
              {pathOf(e, "regular"), pathOf(e, "bold"), pathOf(e, "italic"), pathOf(e, "boldItalic")});
  return true;
}

const FontFamily* FontLibrary::find(std::string_view name) const {
  auto it = families_.find(name);
  return it == families_.end() ? nullptr : it->second.get();
}

const FontFamily& FontLibrary::defaultFamily() { return *families_.find(kDefaultFamily)->second; }

const FontFamily& FontLibrary::family(std::string_view name) {
  // An empty name means the default family and is not reported, unlike an unknown one.
  if (name.empty()) return defaultFamily();
  if (const FontFamily* f = find(name)) return *f;
  warnOnce("family:" + std::string(name), "Schrift fehlt: " + std::string(name) + " (using " +
                                              std::string(kDefaultFamily) + ")");
  return defaultFamily();
}

std::unique_ptr<FontFace> FontLibrary::loadFace(const std::filesystem::path& file, const std::string& family) const {
  // A style without a file is normal and stays silent; only a file that fails to load is reported.
  if (file.empty()) return nullptr;
  std::string error;
  auto face = FontFace::load(library_.ft, file, &error);
  if (!face) warnOnce("face:" + file.string(), "Schrift fehlt: " + family + ": " + error);
  return face;
}

const FontFace* FontFamily::face(bool bold, bool italic) const {
  // Bit 0 is bold and bit 1 italic, so bold italic is 3 and tries 3, 1, 2, 0. Shorter rows are
  // padded with 0, which merely checks regular again.
  const int want = (bold ? 1 : 0) | (italic ? 2 : 0);
  // Nearest styles first: the wanted one, then dropping italic, then bold, then regular.
  const int order[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 1, 2, 0}};
  for (int k = 0; k < 4; ++k) {
    const int s = order[want][k];
    // Marked before loading, so a style that failed is not opened again on later calls.
    if (!tried_[s]) {
      tried_[s] = true;
      const std::filesystem::path* files[4] = {&files_.regular, &files_.bold, &files_.italic, &files_.boldItalic};
      faces_[s] = owner_->loadFace(*files[s], name_);
    }
    if (faces_[s]) return faces_[s].get();
  }
  // The family has nothing usable: borrow the default family's face.
  if (owner_ && name_ != FontLibrary::kDefaultFamily) return owner_->defaultFamily().face(bold, italic);
  // Reached when the default family has no usable face either, so callers must handle null. The
  // name test above keeps that family from asking itself endlessly.
  return nullptr;
}

}  // namespace fp
