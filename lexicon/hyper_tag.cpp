/*
 * Puts the entry's tag into the state dump and offers it as a setting.
 */
#include "lexicon/hyper_tag.h"

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"

namespace fp {

void hyperTag::dumpState(nlohmann::json& out) const { out["tag"] = tag; }

void registerHyperTag(Registry& r) { r.add<hyperTag>("hyperTag").setting("tag", &hyperTag::tag); }

}  // namespace fp
