// Composites: bindings made of named parts, each part a binding of its own, whose values
// the composite combines into one.
//
//   vector2(mode=digitalNormalized|digital|analog)  parts up, down, left, right: a 2D vector
//   axis(min=-1,max=1)                              parts negative, positive: one axis
//   buttonWithOneModifier                           parts modifier, button: the button while
//                                                   the modifier is held
//   MouseDrag                                       parts Button, Axis1, Axis2: (Axis1, Axis2)
//                                                   while the button is held and they are not
//                                                   both zero, else (0, 0)
//   poseFallback                                    parts first, second, third: the first part
//                                                   that has a value (a tracked pose)
// A part may be bound more than once; its value is the strongest of its bindings. The
// anchor bindings are vector2 composites in analog mode with clamp and invert on their
// parts. Immutable; shared between copies of an asset.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_value.h"

namespace fp {

class Composite {
 public:
  virtual ~Composite() = default;
  // The part names, in the order evaluate() gets their values.
  virtual std::span<const std::string_view> partNames() const = 0;
  // `parts[i]` is the value of part i (at rest when unbound).
  virtual InputValue evaluate(std::span<const InputValue> parts) const = 0;
  // The index of a part name, or -1.
  int partIndex(std::string_view name) const;
};

// Builds a composite from its text ("vector2(mode=analog)"); nullptr with `error` set for
// an unknown kind or a bad parameter.
std::shared_ptr<const Composite> parseComposite(std::string_view text, std::string* error);

}  // namespace fp
