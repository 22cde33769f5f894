/*
 * Finds a canvas's place among nested canvases, works out its scale and keeps it registered with
 * the UiSystem service while enabled. Without a world or that service, registration is skipped and
 * screenSize() falls back to a fixed size.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace fp {

bool Canvas::isRootCanvas() const {
  Node* n = node();
  if (!n) return true;
  for (Node* p = n->parent(); p; p = p->parent())
    if (auto* c = p->getComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  // The walk goes on to the top, so the outermost enabled canvas wins, not the nearest.
  Canvas* root = this;
  for (Node* p = node() ? node()->parent() : nullptr; p; p = p->parent())
    if (auto* c = p->getComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

Vec2 Canvas::screenSize() const {
  if (World* w = world())
    if (auto* ui = w->service<UiSystem>()) return ui->screenSize();
  return {1280, 720};
}

float Canvas::effectiveScale() const {
  float s = scaleFactor;
  if (scaleMode == CanvasScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 && referenceResolution.y > 0) {
    const Vec2 screen = screenSize();
    // Blending logarithms treats doubling and halving alike. A 1600x600 screen with an 800x600
    // reference gives lw = 1 and lh = 0; a match of 0.5 then yields 2^0.5, about 1.41.
    const float lw = std::log2(std::max(1.0f, screen.x) / referenceResolution.x);
    const float lh = std::log2(std::max(1.0f, screen.y) / referenceResolution.y);
    switch (screenMatchMode) {
      case CanvasScreenMatchMode::Expand: s = std::exp2(std::min(lw, lh)); break;
      case CanvasScreenMatchMode::Shrink: s = std::exp2(std::max(lw, lh)); break;
      default: s = std::exp2(lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f)); break;
    }
  }
  // Must stay positive, since canvasSize() divides by it.
  return s > 1e-6f ? s : 1e-6f;
}

Vec2 Canvas::canvasSize() const { return screenSize() / effectiveScale(); }

void Canvas::onEnable() {
  if (World* w = world())
    if (auto* ui = w->service<UiSystem>()) ui->addCanvas(*this);
}

void Canvas::onDisable() {
  if (World* w = world())
    if (auto* ui = w->service<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace fp
