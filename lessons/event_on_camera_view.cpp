/*
 * Fires an event on each update while the node lies within a set depth in front of the camera, and
 * separately types a text into a panel. Creation looks up the rig's camera and takes over the
 * panel's own text; this has to come before typing, which empties the panel. Enabling starts the
 * typing from the beginning.
 */
#include "lessons/event_on_camera_view.h"

#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "frame/viewer_lookup.h"
#include "lessons/ui_port.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/task.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace fp {

namespace {

// Bytes of the UTF-8 character starting at `s[i]` (a stray byte counts as one).
size_t charLength(const std::string& s, size_t i) {
  // Continuation bytes have the form 10xxxxxx. For "ä" (C3 A4) the result is 2, so typing does not
  // cut a character in half.
  size_t n = 1;
  while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

void EventOnCameraView::onCreate() {
  World* w = world();
  if (!w) return;
  if (RigManager* rig = fromManagers(rigManager, w)) {
    if (!rig->activeRig) rig->Init();
    if (Node* live = rig->activeRig.get())
      for (Camera* cam : live->getComponentsInChildren<Camera>(true)) {
        // The first camera found replaces one from the settings; if none is found, the setting
        // stays.
        myCamera = cam->refAs<Camera>();
        break;
      }
  }
  if (Node* t = textObject.get()) {
    const std::string shown = uiPort(*w).text(*t);
    if (!shown.empty()) text = shown;
  }
}

void EventOnCameraView::onEnable() {
  if (typingTask_) stopTask(typingTask_);
  typingTask_ = 0;
  typingTask_ = startTask(typeText());
}

void EventOnCameraView::onDisable() { typingTask_ = 0; }

Task EventOnCameraView::typeText() {
  World* w = world();
  Node* t = textObject.get();
  if (!w || !t) {
    typingTask_ = 0;
    co_return;
  }
  UiPort& ui = uiPort(*w);
  ui.setText(*t, "");
  // One character a frame; ends with the text even if someone else changed the panel.
  for (size_t i = 0; i < text.size() && ui.text(*t) != text;) {
    const size_t n = charLength(text, i);
    // Appends to what the panel shows now, not to a copy of its own, so foreign changes remain in
    // it.
    ui.setText(*t, ui.text(*t) + text.substr(i, n));
    i += n;
    if (i >= text.size()) break;
    co_await NextFrame{};
  }
  typingTask_ = 0;
}

Node* EventOnCameraView::cameraNode() {
  if (Camera* cam = myCamera.get()) return cam->node();
  World* w = world();
  return w ? activeCameraNode(*w) : nullptr;
}

void EventOnCameraView::update(float) {
  Node* cam = cameraNode();
  if (!cam || !node()) return;
  // Depth counts only along the view direction: a node 3 ahead and 4 to the side has depth 3, not
  // 5.
  const float depth = glm::dot(node()->position() - cam->position(), cam->forward());
  // Only what stands in front of the camera is in view; behind it depth is negative.
  if (depth >= 0 && depth < maxDotProduct) OnView();
}

void registerEventOnCameraView(Registry& r) {
  using E = EventOnCameraView;
  r.add<E>("EventOnCameraView")
      .setting("myCamera", &E::myCamera)
      .setting("rigManager", &E::rigManager)
      .setting("OnView", &E::OnView)
      .setting("maxDotProduct", &E::maxDotProduct)
      .setting("text", &E::text)
      .setting("textObject", &E::textObject);
}

}  // namespace fp
