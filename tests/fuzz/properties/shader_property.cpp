// Shader descriptions: a description that loads writes back as one that loads to the
// same shader; one that is refused falls back to the placeholder, says so, and leaves
// the shaders loaded before as they were.
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/source_dir.h"
#include "platform/render/render_assets.h"
#include "tests/fuzz/properties/fuzz_properties.h"

namespace fp::fuzz {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps the bytes as given, and trunc removes what a longer earlier input left. The
// stream closes on return, so the file is complete before a shader is loaded from it.
void writeFile(const fs::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A content folder of our own with the packaged shaders' files, removed at exit.
struct ShaderFolder {
  fs::path root;
  ShaderFolder() {
    // The process id keeps fuzzers running side by side out of each other's files.
    root = fs::temp_directory_path() / ("fp_fuzz_shaders_" + std::to_string(::getpid()));
    fs::create_directories(root / "shaders");
    // Overwriting lets this succeed when a folder from an earlier process with the same id is
    // still there.
    for (const auto& e : fs::directory_iterator(sourceDir() / "content" / "shaders"))
      fs::copy_file(e.path(), root / "shaders" / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  ~ShaderFolder() {
    // With an error code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Names two fixed source files whatever the shader's own were called; checkShader fills them with
// the shader's sources before the description is loaded. The sources themselves are not part of
// the result.
json describe(const Shader& s) {
  json props = json::array();
  for (const auto& p : s.properties) {
    json o = {{"name", p.name}, {"type", propertyTypeName(p.type)}, {"uniform", p.uniform}};
    switch (p.type) {
      case PropertyType::Float: o["default"] = p.defaultFloat; break;
      case PropertyType::Texture:
        // Whatever is neither Black nor Clear is written as white.
        o["default"] = p.defaultTexture == TextureDefault::Black ? "black" : p.defaultTexture == TextureDefault::Clear ? "clear" : "white";
        break;
      default: o["default"] = {p.defaultVector.x, p.defaultVector.y, p.defaultVector.z, p.defaultVector.w};
    }
    props.push_back(std::move(o));
  }
  return {{"vertex", "written.vert"}, {"fragment", "written.frag"}, {"properties", props}};
}

void compare(const Shader& a, const Shader& b) {
  require(a.vertexSource == b.vertexSource && a.fragmentSource == b.fragmentSource, "a shader's sources change on the way back");
  require(a.properties.size() == b.properties.size(), "a shader's properties change on the way back");
  for (size_t i = 0; i < a.properties.size(); ++i) {
    const auto& x = a.properties[i];
    const auto& y = b.properties[i];
    // All three defaults are compared whatever the property's type, so the ones that the type does
    // not use have to match as well.
    const bool same = x.name == y.name && x.type == y.type && x.uniform == y.uniform && sameBits(x.defaultFloat, y.defaultFloat) &&
                      sameBits(x.defaultVector.x, y.defaultVector.x) && sameBits(x.defaultVector.y, y.defaultVector.y) &&
                      sameBits(x.defaultVector.z, y.defaultVector.z) && sameBits(x.defaultVector.w, y.defaultVector.w) &&
                      x.defaultTexture == y.defaultTexture;
    require(same, "property '" + x.name + "' of a shader changes on the way back");
  }
}

}  // namespace

void checkShader(std::string_view data) {
  // Made on the first call and kept until exit, so the packaged files are copied once and the
  // written ones are replaced by each input.
  static ShaderFolder folder;
  Log log;
  log.setEcho(false);
  // New for each input, so a "Fuzz" shader loaded for an earlier one cannot be handed out again.
  RenderAssets assets(folder.root, log);
  const ShaderRef known = assets.shader("Standard");
  require(!known->placeholder, "the packaged shader does not load");
  const json knownText = describe(*known);

  writeFile(folder.root / "shaders" / "Fuzz.shader.json", data);
  // Counted just before the load, so lines logged while loading "Standard" do not pass for a
  // report about this shader.
  const size_t warningsBefore = log.lines().size();
  const ShaderRef s = assets.shader("Fuzz");
  require(s != nullptr, "loading a shader gives none");
  if (s->placeholder) {
    require(log.lines().size() > warningsBefore, "a refused shader is not reported");
  } else {
    // The sources have to be in place before "Written" is loaded, because its description names
    // these two files.
    writeFile(folder.root / "shaders" / "written.vert", s->vertexSource);
    writeFile(folder.root / "shaders" / "written.frag", s->fragmentSource);
    const json text = describe(*s);
    // A name of its own makes this a fresh load, not the "Fuzz" shader that assets already holds.
    writeFile(folder.root / "shaders" / "Written.shader.json", text.dump(-1, ' ', false, json::error_handler_t::replace));
    const ShaderRef again = assets.shader("Written");
    require(!again->placeholder, "a written shader description is refused");
    compare(*s, *again);
  }
  // The first half catches an entry that was replaced, the second one that was changed in place.
  require(assets.shader("Standard") == known && describe(*known) == knownText, "reading a shader changes one loaded before");
}

}  // namespace fp::fuzz
