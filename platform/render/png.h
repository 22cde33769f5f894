// PNG reading and writing for Images (stb_image / stb_image_write).
//
// Files are written to a temporary file beside the target and renamed into place, so a
// reader never sees half a picture. Stateless; safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace fp {

// Decodes PNG (or any format stb_image knows) into RGBA; nullopt and `error` on failure.
std::optional<Image> decodeImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
std::optional<Image> loadImageFile(const std::filesystem::path& path, std::string* error = nullptr);
// Encodes as PNG; empty on failure.
std::vector<uint8_t> encodePng(const Image& image);
// Writes a PNG atomically (temporary file, then rename). False and `error` on failure.
bool savePng(const Image& image, const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace fp
