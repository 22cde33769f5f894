// NavMeshCache: baked navigation meshes kept in a folder (the data folder's cache
// subfolder), one file per key. Files are written to a temporary file and renamed, so an
// interrupted write leaves no half file; a damaged or mismatched file is reported and
// treated as missing. The world owns it; surfaces find it as a service.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/world.h"

namespace fp {

class Log;

// 64-bit FNV-1a, for cache keys and file checksums.
uint64_t fnv1a(std::string_view bytes, uint64_t seed = 0xcbf29ce484222325ull);

class NavMeshCache : public Service {
 public:
  explicit NavMeshCache(std::filesystem::path folder) : folder_(std::move(folder)) {}
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path fileFor(uint64_t key) const;

  // The stored mesh for `key`, or nullopt when there is none or it is unusable (logged).
  std::optional<std::vector<uint8_t>> load(uint64_t key, Log& log) const;
  // False (logged) when the file could not be written.
  bool store(uint64_t key, const std::vector<uint8_t>& data, Log& log) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace fp
