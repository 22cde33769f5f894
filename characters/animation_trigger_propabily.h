// AnimationTriggerPropabily: one idle animation trigger of a figure with its weight. A
// plain record, read from and written to scene files.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace fp {

struct AnimationTriggerPropabily {
  std::string triggerName;
  float propability = 0;  // not read
  bool operator==(const AnimationTriggerPropabily&) const = default;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(AnimationTriggerPropabily, triggerName, propability)

}  // namespace fp
