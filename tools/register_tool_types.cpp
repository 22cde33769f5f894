#include "tools/register_tool_types.h"

#include "tools/add_offhand_tool.h"
#include "tools/color_pencil_tool.h"
#include "tools/color_tool.h"
#include "tools/desktop_tool_host.h"
#include "tools/digital_tool.h"
#include "tools/draw_tool.h"
#include "tools/palette_tool.h"
#include "tools/tool_handler.h"

namespace fp {

void registerToolTypes(Registry& r) {
  registerDigitalTool(r);
  registerDrawTool(r);
  registerAddOffhandTool(r);
  registerToolHandler(r);
  registerDesktopToolHost(r);
  registerPaletteTool(r);
  registerColorPencilTool(r);
  registerColorTool(r);
}

}  // namespace fp
