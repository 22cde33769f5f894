// A text of a content file in the learner's language: a plain string, or
// {"de": ..., "en": ...} where the other language stands in with a warning. Needs no
// scene, so texts can be read and checked before anything is changed. Plain functions.
#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "course/types.h"

namespace fp {

class Log;

// A mistake in a text file; `what` says where.
struct TextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The text of `j` in language `l`; throws TextError when there is none.
std::string pickText(const nlohmann::json& j, Language l, const std::string& where, Log& log);

}  // namespace fp
