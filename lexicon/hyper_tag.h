// hyperTag: the label on a lexicon entry's node that carries the entry's name (links
// name entries by it); lesson texts that build entries set it. Main thread only.
#pragma once

#include <string>

#include "lessons/lexicon_links.h"
#include "platform/core/component.h"

namespace fp {

class Registry;

class hyperTag : public Component, public LinkTag {
 public:
  std::string tag;

  void setLinkTag(const std::string& t) override { tag = t; }

  void dumpState(nlohmann::json& out) const override;
};

void registerHyperTag(Registry& r);

}  // namespace fp
