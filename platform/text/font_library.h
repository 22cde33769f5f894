// FontLibrary: the fonts the UI can use, by family name, each with up to four styles
// (regular, bold, italic, bold italic). Faces are loaded on first use and kept.
//
// The default family "DejaVu Sans" comes from the system font folder (Debian's
// fonts-dejavu-core); content/fonts/fonts.json may add more families. A missing family
// or face logs one warning with its name and falls back to the default family; when even
// that cannot be loaded, text lays out with no glyphs rather than crashing.
// Owns the FreeType library handle. Not thread-safe: main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/font_face.h"

namespace fp {

class Log;

struct FontFamilyFiles {
  std::filesystem::path regular;
  std::filesystem::path bold;
  std::filesystem::path italic;
  std::filesystem::path boldItalic;
};

class FontLibrary;

// One family; styles it lacks fall back to the nearest one it has.
class FontFamily {
 public:
  const std::string& name() const { return name_; }
  // The face for a style; nullptr only when no face of the family loads.
  const FontFace* face(bool bold, bool italic) const;
  const FontFace* regular() const { return face(false, false); }

 private:
  friend class FontLibrary;
  std::string name_;
  FontFamilyFiles files_;
  FontLibrary* owner_ = nullptr;
  mutable std::unique_ptr<FontFace> faces_[4];
  mutable bool tried_[4] = {false, false, false, false};
};

struct FontLibraryOptions {
  // Where the default family's files are.
  std::filesystem::path systemFontDir = "/usr/share/fonts/truetype/dejavu";
};

class FontLibrary {
 public:
  static constexpr std::string_view kDefaultFamily = "DejaVu Sans";

  explicit FontLibrary(Log* log = nullptr, FontLibraryOptions options = {});
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Registers (or replaces) a family; files are read when a style is first used.
  void addFamily(std::string name, FontFamilyFiles files);
  // Reads {"families": [{"name", "regular", "bold", "italic", "boldItalic"}]}; relative
  // paths are taken from `baseDir`. Returns false (and logs why) for a bad file.
  bool addFamiliesFromFile(const std::filesystem::path& file);

  // The family, or nullptr when no family has that name.
  const FontFamily* find(std::string_view name) const;
  // The family, or the default one (warning once per unknown name).
  const FontFamily& family(std::string_view name);
  const FontFamily& defaultFamily();

 private:
  friend class FontFamily;
  std::unique_ptr<FontFace> loadFace(const std::filesystem::path& file, const std::string& family) const;
  void warnOnce(const std::string& key, const std::string& text) const;

  Log* log_ = nullptr;
  struct LibraryHandle {
    void* ft = nullptr;
    LibraryHandle();
    ~LibraryHandle();
  };
  LibraryHandle library_;  // declared before the families so faces die first
  std::map<std::string, std::unique_ptr<FontFamily>, std::less<>> families_;
  mutable std::map<std::string, bool, std::less<>> warned_;
};

}  // namespace fp
