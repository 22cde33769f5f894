/*
 * Uses the camera's own orthographic flag as the state: toggleCamera reads it, flips it and sets
 * the matching label, so a projection changed elsewhere is respected at the next toggle. onStart
 * first puts camera and label into the perspective state.
 */
#include "input/legacy/switch_camera.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_text.h"

namespace fp {

void SwitchCamera::onStart() {
  if (Camera* c = myCamera.get()) c->orthographic = false;
  else log().warning("SwitchCamera: '" + node()->path() + "' has no camera to switch");
  label(text_central);
}

void SwitchCamera::toggleCamera() {
  Camera* c = myCamera.get();
  if (!c) return;
  if (c->orthographic) {
    c->orthographic = false;
    label(text_central);
  } else {
    c->orthographic = true;
    // Set on every switch to orthographic, so a size changed in between goes back to 3.
    c->orthographicSize = kOrthographicSize;
    label(text_orthographic);
  }
}

void SwitchCamera::label(const std::string& text) {
  if (UiText* t = tmp.get()) t->SetText(text);
}

void registerSwitchCamera(Registry& r) {
  r.add<SwitchCamera>("SwitchCamera")
      .setting("myCamera", &SwitchCamera::myCamera)
      .setting("tmp", &SwitchCamera::tmp)
      .setting("text_orthographic", &SwitchCamera::text_orthographic)
      .setting("text_central", &SwitchCamera::text_central)
      .op("toggleCamera", &SwitchCamera::toggleCamera);
}

}  // namespace fp
