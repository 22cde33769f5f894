/*
 * Settles at start how the canvas on the same node is drawn, first the render mode and then the
 * event camera. The order matters, because the camera is set only if the mode, after any change,
 * is world space.
 */
#include "ui/set_world_space_canvas_cam.h"

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "frame/viewer_lookup.h"

namespace fp {

void SetWorldSpaceCanvasCam::onStart() {
  World* w = world();
  auto* canvas = node()->getComponent<Canvas>();
  if (!w || !canvas) {
    log().warningOnce("SetWorldSpaceCanvasCam.noCanvas." + node()->path(),
                      "SetWorldSpaceCanvasCam on '" + node()->path() + "': no canvas on its node");
    return;
  }
  if (changeRenderModeInDesktopMode) {
    if (viewerDeviceType(*w) != MyDeviceType::XR) {
      canvas->renderMode = CanvasRenderMode::ScreenSpaceOverlay;
      return;
    }
    canvas->renderMode = CanvasRenderMode::WorldSpace;
  }
  // Also reached with the setting off, when the canvas still has the mode it came with.
  if (canvas->renderMode == CanvasRenderMode::WorldSpace)
    if (Node* cam = mainCameraNode(*w)) canvas->worldCamera = cam->ref();
}

void registerSetWorldSpaceCanvasCam(Registry& r) {
  r.add<SetWorldSpaceCanvasCam>("SetWorldSpaceCanvasCam")
      .setting("changeRenderModeInDesktopMode", &SetWorldSpaceCanvasCam::changeRenderModeInDesktopMode);
}

}  // namespace fp
