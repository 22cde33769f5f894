// Processors: stateless value transforms applied to a binding's value (the binding's own
// first, then its action's).
//
//   stickDeadzone(min=0.125,max=0.925)  rescales a 2D vector's length from [min, max] to
//                                       [0, 1]; shorter than min gives (0, 0)
//   axisDeadzone(min=0.125,max=0.925)   the same for one axis
//   clamp(min=0,max=1)                  clamps each component
//   invert                              negates each component
//   invertVector2(invertX=true,invertY=true)
//   normalize(min=0,max=1,zero=0)       maps [min, max] to [0, 1] (or [-1, 1] about zero)
//   normalizeVector2, normalizeVector3  unit length (zero stays zero)
//   scale(factor=1), scaleVector2(x=1,y=1)
// Immutable after construction; shared between copies of an asset.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_value.h"
#include "platform/input/param_list.h"

namespace fp {

class Processor {
 public:
  virtual ~Processor() = default;
  virtual void apply(InputValue& v) const = 0;
};

using ProcessorList = std::vector<std::shared_ptr<const Processor>>;

// Builds the processors of a list text; nullopt with `error` set for an unknown name or
// a bad parameter.
std::optional<ProcessorList> parseProcessors(std::string_view text, std::string* error);

// Applies each in order and refreshes the magnitude.
void applyProcessors(const ProcessorList& list, InputValue& v);

// The bounds the stick dead zone uses when none are given.
inline constexpr float kStickDeadzoneMin = 0.125f;
inline constexpr float kStickDeadzoneMax = 0.925f;

}  // namespace fp
