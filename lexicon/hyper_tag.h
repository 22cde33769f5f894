// hyperTag: the label on a lexicon entry's node that carries the entry's name (links
// name entries by it). Main thread only.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace fp {

class Registry;

class hyperTag : public Component {
 public:
  std::string tag;

  void dumpState(nlohmann::json& out) const override;
};

void registerHyperTag(Registry& r);

}  // namespace fp
