// A world with the UI installed on an 800 × 600 screen and a screen canvas to put text
// boxes on: the lexicon's link tests click on texts through it.
#pragma once

#include "platform/core/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_system.h"
#include "tests/support/test_world.h"

namespace fp::test {

// The canvas; `events` is the world's UI event system.
inline Node* installScreenCanvas(TestWorld& tw, UiEventSystem*& events) {
  registerUiTypes(tw->registry());
  UiSystemOptions o;
  o.screenSize = {800, 600};
  installUi(tw.world(), o);
  events = tw->service<UiEventSystem>();
  Node* canvas = tw->createNode("Canvas");
  canvas->addComponent<RectTransform>();
  canvas->addComponent<Canvas>()->renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  return canvas;
}

}  // namespace fp::test
