/*
 * Prepares and wipes the texture that a canvas material shows. In render-texture mode onStart
 * creates a target, keeps it in renderTexture_ and puts it on the material of MyRenderer;
 * DeleteCanvas later clears that same target. In the other mode onStart does nothing, and
 * DeleteCanvas works on the main texture it finds at that moment.
 */
#include "ui/canvas_manager.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/render_service.h"
#include "platform/render/renderer_component.h"

namespace fp {

namespace {
constexpr const char* kMainTexture = "_mainTexture";
constexpr const char* kBrush = "_brush";

std::string pathOf(const Component& c) { return c.node() ? c.node()->path() : std::string("?"); }
}  // namespace

void CanvasManager::onStart() {
  if (!RenderTextureMode) return;
  RendererComponent* r = MyRenderer.get();
  MaterialRef m = r ? r->material() : nullptr;
  if (!m) {
    log().warning("CanvasManager: '" + pathOf(*this) + "' has no canvas renderer with a material");
    return;
  }
  RenderService* rs = world() ? world()->service<RenderService>() : nullptr;
  const std::string name = "canvas " + pathOf(*this);
  // Without a RenderService the target is made directly, so the material still gets a texture of
  // the same size.
  renderTexture_ = rs ? rs->createRenderTarget(kTextureSize, kTextureSize, name)
                      : Texture::makeRenderTarget(kTextureSize, kTextureSize, name);
  m->setTexture(kMainTexture, renderTexture_);
  clearBrush();
}

void CanvasManager::clearBrush() {
  if (RendererComponent* r = MyRenderer.get())
    if (MaterialRef m = r->material()) m->setTexture(kBrush, nullptr);
}

void CanvasManager::ShowCanvasUI() {
  if (Node* n = UICanvas.get()) n->setActive(true);
}

void CanvasManager::HideCanvasUI() {
  if (Node* n = UICanvas.get()) n->setActive(false);
}

void CanvasManager::DeleteCanvas() {
  if (RenderTextureMode) {
    clearBrush();
    // renderTexture_ stays null until onStart has found a material, so a wipe before that only
    // drops the brush.
    if (!renderTexture_) return;
    if (RenderService* rs = world() ? world()->service<RenderService>() : nullptr)
      rs->clearTarget(renderTexture_, fillColor);
    return;
  }
  // This mode reads the renderer on the component's own node, not MyRenderer.
  RendererComponent* own = node() ? node()->getComponent<RendererComponent>() : nullptr;
  MaterialRef m = own ? own->material() : nullptr;
  TextureRef t = m ? m->getTexture(kMainTexture) : nullptr;
  if (!t) {
    log().warning("CanvasManager: '" + pathOf(*this) + "' has no picture to clear");
    return;
  }
  // A main texture that is itself a render target is cleared through the service; the pixel loop
  // below handles the other textures.
  if (t->isRenderTarget()) {
    if (RenderService* rs = world() ? world()->service<RenderService>() : nullptr) rs->clearTarget(t, fillColor);
    return;
  }
  Image& img = t->editImage();
  // The cost grows with the picture: 1024 × 1024 pixels mean 1,048,576 writes within this one
  // call.
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) img.setPixel(x, y, fillColor);
}

void registerCanvasManager(Registry& r) {
  r.add<CanvasManager>("CanvasManager")
      .setting("MyRenderer", &CanvasManager::MyRenderer)
      .setting("RenderTextureMode", &CanvasManager::RenderTextureMode)
      .setting("fillColor", &CanvasManager::fillColor)
      .setting("UICanvas", &CanvasManager::UICanvas)
      .op("ShowCanvasUI", &CanvasManager::ShowCanvasUI)
      .op("HideCanvasUI", &CanvasManager::HideCanvasUI)
      .op("DeleteCanvas", &CanvasManager::DeleteCanvas);
}

}  // namespace fp
