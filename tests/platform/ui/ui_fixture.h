// A world with the UI system installed and helpers to build UI trees in code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_system.h"
#include "tests/support/test_world.h"

namespace fp::test {

// Gives UI tests an 800 x 600 screen and short ways to build and press things on it. The
// constructor registers the UI types, installs the UI system and fetches the event service; a test
// then builds its tree, steps the world and sends input through events.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    registerUiTypes(tw->registry());
    UiSystemOptions o;
    o.screenSize = {800, 600};
    ui = &installUi(tw.world(), o);
    events = tw->service<UiEventSystem>();
  }

  Node* makeCanvas(const std::string& name = "Canvas",
                   CanvasRenderMode mode = CanvasRenderMode::ScreenSpaceOverlay) {
    Node* n = tw->createNode(name);
    n->addComponent<RectTransform>();
    auto* c = n->addComponent<Canvas>();
    c->renderMode = mode;
    return n;
  }

  // With the default anchors and pivot, pos runs from the parent's centre to this node's centre, y
  // up.
  Node* makeRect(Node* parent, const std::string& name, Vec2 pos, Vec2 size, Vec2 anchorMin = {0.5f, 0.5f},
                 Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    Node* n = tw->createNode(name, parent);
    auto* rt = n->addComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    return n;
  }

  // A node without a screen position fails the test but does not stop it; the fallback lies off
  // the screen.
  Vec2 centreOf(Node* n) {
    auto p = ui->screenCenterOf(*n);
    EXPECT_TRUE(p.has_value()) << n->name();
    return p.value_or(Vec2(-1, -1));
  }

  // Each call also moves the pointer to p, so no mouseMove is needed first.
  void click(Vec2 p) {
    events->setPointer(UiEventSystem::kMouse, p, true);
    events->setPointer(UiEventSystem::kMouse, p, false);
  }

  TestWorld tw;
  UiSystem* ui = nullptr;
  UiEventSystem* events = nullptr;
};

}  // namespace fp::test
