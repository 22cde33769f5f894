/*
 * Turns a stored version into its HTTP entity tag and tests an If-Match header by exact comparison
 * with the newest version's tag. The header is read as a comma-separated list in which one fitting
 * entry is enough; an empty header accepts nothing.
 */
#include "server/entity_tag.h"

#include <cstdint>
#include <cstdio>

namespace fp::store {

std::string textDigest(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  // Unsigned, so that bytes from 0x80 up are not sign-extended into the high bits of the hash.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string entityTag(const VersionInfo& v) { return "\"" + std::to_string(v.number) + "-" + v.digest + "\""; }

bool ifMatchAccepts(std::string_view header, const std::optional<VersionInfo>& newest) {
  const auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  };
  const std::string current = newest ? entityTag(*newest) : std::string();
  while (!header.empty()) {
    const size_t comma = header.find(',');
    const std::string_view tag = trim(header.substr(0, comma));
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    if (tag == "*") {
      if (newest) return true;
    } else if (newest && tag == current) {
      return true;
    }
  }
  return false;
}

}  // namespace fp::store
