#include "tools/register_tool_types.h"

#include "tools/add_offhand_tool.h"
#include "tools/digital_tool.h"
#include "tools/draw_tool.h"
#include "tools/tool_handler.h"

namespace fp {

void registerToolTypes(Registry& r) {
  registerDigitalTool(r);
  registerDrawTool(r);
  registerAddOffhandTool(r);
  registerToolHandler(r);
}

}  // namespace fp
