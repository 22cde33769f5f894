/*
 * Keeps interactions out of stored settings: reading one from JSON throws a SettingError, and
 * writing one gives null.
 */
#include "platform/xr/interaction_event.h"

#include "platform/core/setting_traits.h"

namespace fp {

void SettingTraits<InteractionEvent, void>::read(InteractionEvent&, const nlohmann::json&, LoadContext&) {
  throw SettingError("an interaction cannot be written as a fixed argument");
}

nlohmann::json SettingTraits<InteractionEvent, void>::write(const InteractionEvent&, SaveContext&) { return nullptr; }

}  // namespace fp
