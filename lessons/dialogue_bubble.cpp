// The presenter keeps the bubble with the speaker of the step: on a screen canvas at the
// speech pivot as the camera sees it, on a world-space canvas (the headset) on the line of
// sight to the pivot.
#include <algorithm>

#include "lessons/bubble_placement.h"
#include "lessons/dialogue_manager.h"
#include "lessons/speaker.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/ui/camera_view.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace fp {

namespace {
Canvas* canvasAbove(Node& n) {
  for (Node* p = n.parent(); p; p = p->parent())
    if (auto* c = p->getComponent<Canvas>(); c && c->enabled()) return c->rootCanvas();
  return nullptr;
}
}  // namespace

void DialogueManager::placeBubbleAtSpeaker(Speaker& speaker) {
  Node* bubble = AllObjects.get();
  Node* pivot = speaker.speechPivot();
  if (!bubble || !pivot) return;
  Canvas* canvas = canvasAbove(*bubble);
  auto* rect = bubble->getComponent<RectTransform>();
  World* w = world();
  UiSystem* ui = w ? w->service<UiSystem>() : nullptr;
  Node* cam = ui ? ui->eventCamera() : nullptr;
  if (!canvas || !canvas->isScreenSpace() || !rect || rect->anchorMin != rect->anchorMax) {
    // On a world-space panel (the headset) the bubble stands where the learner sees the
    // pivot, but no farther than the panel: trees between would hide a far speaker's
    // bubble, and its letters would shrink with the distance.
    const Vec3 p = pivot->position();
    if (canvas && cam) {
      const Vec3 eye = cam->position();
      const float toPanel = glm::distance(eye, canvas->node()->position());
      const float toPivot = glm::distance(eye, p);
      if (toPivot > toPanel && toPanel > 1e-3f) {
        bubble->setPosition(eye + (p - eye) * (toPanel / toPivot));
        return;
      }
    }
    bubble->setPosition(p);
    return;
  }
  auto view = cam ? ui->cameraView(cam) : std::nullopt;
  if (!view) return;
  // Behind the camera the speaker is not on the screen: the bubble stays where it was.
  auto onScreen = worldToScreenPoint(*view, pivot->position(), ui->screenSize());
  if (!onScreen) return;
  BubbleLayout layout;
  layout.canvasSize = canvas->canvasSize();
  layout.bubbleSize = rect->rect().size;
  layout.anchor = rect->anchorMin;
  layout.pivot = rect->pivot;
  // Buttons fixed to the bubble's sides (a back button beside it) move with it.
  for (const auto& child : bubble->children()) {
    const auto* c = child->activeSelf() ? child->getComponent<RectTransform>() : nullptr;
    if (!c || c->anchorMin != c->anchorMax) continue;
    const float left = c->anchorMin.x * layout.bubbleSize.x + c->anchoredPosition.x - c->pivot.x * c->sizeDelta.x;
    const float right = left + c->sizeDelta.x;
    layout.outLeft = std::max(layout.outLeft, -left);
    layout.outRight = std::max(layout.outRight, right - layout.bubbleSize.x);
  }
  rect->anchoredPosition = bubbleAnchoredPosition(layout, *onScreen / canvas->effectiveScale());
  rect->syncChain();
}

void DialogueManager::lateUpdate(float /*dt*/) {
  if (!useChar || forcedJump_ || !dialogue_ || !hasLine_) return;
  if (auto* speaker = dynamic_cast<Speaker*>(currentChar_.get())) placeBubbleAtSpeaker(*speaker);
}

}  // namespace fp
