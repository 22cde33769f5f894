/*
 * Converts proceed button roles to names and back; the way back compares against buttonTypeName,
 * so the spelling is kept in one place.
 */
#include "lessons/button_type.h"

namespace fp {

std::string_view buttonTypeName(ButtonType t) {
  switch (t) {
    case ButtonType::Start: return "Start";
    case ButtonType::GoOn: return "GoOn";
    case ButtonType::Finish: return "Finish";
    case ButtonType::None: return "None";
  }
  // Reached by a number outside the enum's values.
  return "?";
}

std::optional<ButtonType> buttonTypeFromName(std::string_view name) {
  for (ButtonType t : {ButtonType::Start, ButtonType::GoOn, ButtonType::Finish, ButtonType::None})
    if (buttonTypeName(t) == name) return t;
  return std::nullopt;
}

}  // namespace fp
