/*
 * Gathers the registration functions of the tool host and the tools into one call, each adding its
 * own type to the registry passed in.
 */
#include "tools/register_tool_types.h"

#include "tools/add_offhand_tool.h"
#include "tools/color_pencil_tool.h"
#include "tools/color_tool.h"
#include "tools/debug_tool.h"
#include "tools/depth_tool.h"
#include "tools/desktop_tool_host.h"
#include "tools/digital_tool.h"
#include "tools/draw_2d_tool.h"
#include "tools/draw_3d_tool.h"
#include "tools/draw_picture.h"
#include "tools/draw_tool.h"
#include "tools/drawing_plane.h"
#include "tools/palette_tool.h"
#include "tools/scale_axis_tool.h"
#include "tools/scale_tool.h"
#include "tools/scale_vr_rig_tool.h"
#include "tools/set_camera_tool.h"
#include "tools/set_object_tool.h"
#include "tools/tool_handler.h"

namespace fp {

// DigitalTool goes first because types such as PaletteTool, ScaleAxisTool and ScaleTool name it as
// their base when they are added. A new tool needs both its include above and its call here.
void registerToolTypes(Registry& r) {
  registerDigitalTool(r);
  registerDrawTool(r);
  registerAddOffhandTool(r);
  registerToolHandler(r);
  registerDesktopToolHost(r);
  registerPaletteTool(r);
  registerColorPencilTool(r);
  registerColorTool(r);
  registerDepthTool(r);
  registerScaleAxisTool(r);
  registerScaleTool(r);
  registerScaleVRRigTool(r);
  registerSetObjectTool(r);
  registerSetCameraTool(r);
  registerDebugTool(r);
  registerDraw2DTool(r);
  registerDraw3DTool(r);
  registerDrawingPlane(r);
  registerDrawPicture(r);
}

}  // namespace fp
