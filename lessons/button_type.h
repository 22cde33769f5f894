// The role of the proceed button while a line shows, and the names of the speech
// bubble's four fades. Stored by number; scene files may also give the name.
#pragma once

#include <optional>
#include <string_view>

namespace fp {

enum class ButtonType : int { Start = 0, GoOn = 1, Finish = 2, None = 3 };

enum class FadeAction : int { FadeIn = 0, FadeOut = 1, FadeInAndOut = 2, FadeOutAndIn = 3 };

std::string_view buttonTypeName(ButtonType t);
std::optional<ButtonType> buttonTypeFromName(std::string_view name);

}  // namespace fp
