/*
 * Converts a ColorBlock to and from a JSON object with one key per field. Reading starts from the
 * values already in the target and replaces those whose keys are present.
 */
#include "platform/ui/color_block.h"

#include "platform/core/json_types.h"

namespace fp {

void to_json(nlohmann::json& j, const ColorBlock& c) {
  j = {{"normalColor", toJson(c.normalColor)},       {"highlightedColor", toJson(c.highlightedColor)},
       {"pressedColor", toJson(c.pressedColor)},     {"selectedColor", toJson(c.selectedColor)},
       {"disabledColor", toJson(c.disabledColor)},   {"colorMultiplier", c.colorMultiplier},
       {"fadeDuration", c.fadeDuration}};
}

void from_json(const nlohmann::json& j, ColorBlock& c) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a colour block must be an object", &j);
  // Reading into a copy leaves c untouched if a later field throws.
  ColorBlock out = c;
  auto colour = [&](const char* key, Color& dst) {
    if (!j.contains(key)) return;
    try {
      dst = vec4FromJson(j.at(key));
    } catch (const std::invalid_argument& e) {
      // Rethrown as the JSON library's own error with the key in front, so a bad colour is
      // reported with the same exception type as a bad number.
      throw nlohmann::json::type_error::create(302, std::string(key) + ": " + e.what(), &j);
    }
  };
  colour("normalColor", out.normalColor);
  colour("highlightedColor", out.highlightedColor);
  colour("pressedColor", out.pressedColor);
  colour("selectedColor", out.selectedColor);
  colour("disabledColor", out.disabledColor);
  if (j.contains("colorMultiplier")) out.colorMultiplier = j.at("colorMultiplier").get<float>();
  if (j.contains("fadeDuration")) out.fadeDuration = j.at("fadeDuration").get<float>();
  c = out;
}

}  // namespace fp
