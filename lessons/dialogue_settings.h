// How lesson records are read from and written to scene files: a DialogLine and a
// Dialogue are JSON objects with their field names as keys (unknown keys are refused,
// so a misspelt field is reported with its place; the keys of fields nothing reads are
// accepted and dropped). `button` takes the number or the
// name ("GoOn"); a step record is held as std::shared_ptr<Dialogue>.
#pragma once

#include <memory>

#include "lessons/dialogue.h"
#include "platform/core/setting_traits.h"

namespace fp {

template <>
struct SettingTraits<DialogLine> {
  static void read(DialogLine& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const DialogLine& v, SaveContext& ctx);
};

template <>
struct SettingTraits<std::shared_ptr<Dialogue>> {
  static void read(std::shared_ptr<Dialogue>& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const std::shared_ptr<Dialogue>& v, SaveContext& ctx);
};

}  // namespace fp
