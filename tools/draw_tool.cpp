/*
 * Registers DrawTool as a kind of DigitalTool and exposes its three fields as settings by name.
 */
#include "tools/draw_tool.h"

#include "platform/core/registry.h"

namespace fp {

void registerDrawTool(Registry& r) {
  r.add<DrawTool, DigitalTool>("DrawTool")
      .setting("LinesParent", &DrawTool::LinesParent)
      .setting("drawInPlane", &DrawTool::drawInPlane)
      .setting("lineWidth", &DrawTool::lineWidth);
}

}  // namespace fp
