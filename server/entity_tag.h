// Entity tags of stored versions and the If-Match test against them. A tag names a version
// number and its text's digest, so a store set up afresh never matches an old tag by chance.
#pragma once

#include <string>
#include <string_view>

#include "server/text_storage.h"

namespace fp::store {

// 16 hex digits (FNV-1a, 64 bits): a fingerprint for tags, not a secret.
std::string textDigest(std::string_view text);

// The quoted strong tag, e.g. "3-9f1c0a22b4e1d3c7".
std::string entityTag(const VersionInfo& v);

// Whether an If-Match header value lets a save go ahead while `newest` is the newest version
// (strong comparison; "*" asks only that some version exists; weak tags never match).
bool ifMatchAccepts(std::string_view header, const std::optional<VersionInfo>& newest);

}  // namespace fp::store
