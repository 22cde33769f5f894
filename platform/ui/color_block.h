// ColorBlock: the colours a selectable tints its graphic with in each state, and how
// fast it fades between them. Read from scene JSON as an object whose colour fields
// are [r, g, b, a] arrays (missing fields keep their defaults). Plain value.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace fp {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  bool operator==(const ColorBlock&) const = default;
};

void to_json(nlohmann::json& j, const ColorBlock& c);
void from_json(const nlohmann::json& j, ColorBlock& c);

}  // namespace fp
