/*
 * Stores each baked mesh as one file, a fixed header followed by the raw tile data, and checks
 * everything in the header before handing data back. store fills in the key, size and checksum
 * that load compares, so the two must change together. Failures are logged and reported to the
 * caller, which can bake instead.
 */
#include "platform/nav/nav_mesh_cache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/files.h"
#include "platform/core/log.h"

namespace fp {

namespace {

constexpr char kMagic[8] = {'F', 'P', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raise this when the layout changes; load then turns older files down.
constexpr uint32_t kVersion = 1;

// Copied to and from the file as raw memory. The explicit pad puts the 64-bit fields on multiples
// of 8 and leaves no hidden gaps: 8 + 4 + 4 + 3 * 8 = 40 bytes.
struct Header {
  char magic[8];
  uint32_t version;
  uint32_t pad;
  uint64_t key;
  uint64_t size;
  uint64_t checksum;
};

std::string_view asBytes(const std::vector<uint8_t>& v) {
  return {reinterpret_cast<const char*>(v.data()), v.size()};
}

}  // namespace

// Passing one result as the next seed hashes the pieces as if they were joined, so their order
// matters. cacheKey is built this way.
uint64_t fnv1a(std::string_view bytes, uint64_t h) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::filesystem::path NavMeshCache::fileFor(uint64_t key) const {
  char name[40];
  std::snprintf(name, sizeof name, "navmesh_%016llx.bin", static_cast<unsigned long long>(key));
  return folder_ / name;
}

std::optional<std::vector<uint8_t>> NavMeshCache::load(uint64_t key, Log& log) const {
  const auto file = fileFor(key);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Header h{};
  const char* why = nullptr;
  if (!in.good() && !in.eof()) why = "cannot be read";
  else if (bytes.size() < sizeof h) why = "is too short";
  if (!why) {
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kVersion) why = "is not a navigation mesh";
    else if (h.key != key) why = "belongs to another scene";
    else if (h.size != bytes.size() - sizeof h) why = "is cut short";
    else if (fnv1a(std::string_view(bytes).substr(sizeof h)) != h.checksum) why = "is damaged";
  }
  if (why) {
    log.warning("Navigation mesh cache " + file.string() + " " + why + "; baking again");
    return std::nullopt;
  }
  return std::vector<uint8_t>(bytes.begin() + sizeof h, bytes.end());
}

bool NavMeshCache::store(uint64_t key, const std::vector<uint8_t>& data, Log& log) const {
  std::error_code ec;
  // An error here is not looked at, because the write below then fails and reports it.
  std::filesystem::create_directories(folder_, ec);
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kVersion;
  h.key = key;
  h.size = data.size();
  h.checksum = fnv1a(asBytes(data));
  std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
  bytes.append(asBytes(data));
  std::string error;
  if (!writeFileAtomic(fileFor(key), bytes, &error)) {
    log.warning("Navigation mesh cache not written: " + error);
    return false;
  }
  return true;
}

}  // namespace fp
