#include "aids/options_window.h"

#include "platform/core/registry.h"

namespace fp {

void registerOptionsWindow(Registry& r) { r.add<OptionsWindow, GenericWindow>("OptionsWindow"); }

}  // namespace fp
