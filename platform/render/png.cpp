/*
 * Converts between encoded picture bytes and RGBA images, in memory or on disk. Loading reads the
 * whole file and hands it to decodeImage(); saving encodes completely before it touches the disk,
 * so an image that cannot be encoded leaves an existing file alone. Failures come back as an empty
 * result or false, with the reason in `error` when the caller passes one.
 */
#include "platform/render/png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>

#include <unistd.h>

namespace fp {

namespace {
struct StbFree {
  void operator()(unsigned char* p) const { stbi_image_free(p); }
};

// stb may deliver the PNG in several pieces, so each call appends to the vector passed as context.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}
}  // namespace

std::optional<Image> decodeImage(const std::vector<uint8_t>& bytes, std::string* error) {
  // stb takes the length as an int, so a larger size must be refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    if (error) *error = bytes.empty() ? "no data" : "file too large";
    return std::nullopt;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb expand every picture to RGBA, whatever channel count the file has;
  // `channels` receives the file's own count and is not used.
  std::unique_ptr<unsigned char, StbFree> pixels(
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4));
  if (!pixels || w <= 0 || h <= 0) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
    return std::nullopt;
  }
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(pixels.get(), pixels.get() + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  return img;
}

std::optional<Image> loadImageFile(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path.string();
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  auto img = decodeImage(bytes, &why);
  if (!img && error) *error = path.string() + ": " + why;
  return img;
}

std::vector<uint8_t> encodePng(const Image& image) {
  std::vector<uint8_t> out;
  // The writer reads width * height * 4 bytes, so a shorter pixel array must not reach it.
  if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    return out;
  // Drops a partly written result, since callers take an empty vector as failure.
  if (!stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4))
    out.clear();
  return out;
}

bool savePng(const Image& image, const std::filesystem::path& path, std::string* error) {
  const auto bytes = encodePng(image);
  if (bytes.empty()) {
    if (error) *error = "cannot encode an empty picture";
    return false;
  }
  std::error_code ec;
  // An error here is not reported at once; if the directory is missing, opening the temporary file
  // fails below.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  auto tmp = path;
  // The process id keeps two processes saving the same path from writing into one temporary file.
  tmp += ".tmp" + std::to_string(::getpid());
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      if (error) *error = "cannot write " + tmp.string();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // The message has to be built before remove(), which overwrites ec.
    if (error) *error = "cannot rename into " + path.string() + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace fp
