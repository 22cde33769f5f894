#include "aids/color_perspective_manager.h"

#include "platform/core/registry.h"

namespace fp {

void registerColorPerspectiveManager(Registry& r) {
  r.add<ColorPerspectiveManager, GenericWindow>("ColorPerspectiveManager");
}

}  // namespace fp
