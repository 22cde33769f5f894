/*
 * Keeps input notifications out of stored settings: reading one as a fixed argument throws a
 * SettingError, while writing one gives a JSON null.
 */
#include "platform/input/callback_context.h"

#include "platform/core/setting_traits.h"

namespace fp {

void SettingTraits<InputCallbackContext, void>::read(InputCallbackContext&, const nlohmann::json&, LoadContext&) {
  throw SettingError("an input notification cannot be written as a fixed argument");
}

nlohmann::json SettingTraits<InputCallbackContext, void>::write(const InputCallbackContext&, SaveContext&) {
  return nullptr;
}

}  // namespace fp
