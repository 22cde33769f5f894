// CanvasManager: the surface of a drawing canvas that painting tools draw onto.
//
// In render-texture mode (the default) the component gives the canvas material of
// `MyRenderer` its own 1024 × 1024 render texture as "_mainTexture" when it first
// becomes active, and drops the brush stamp ("_brush") a tool may have left on the
// material. DeleteCanvas wipes the drawing: the render texture is cleared to
// `fillColor`; without render-texture mode every pixel of the main texture of the
// renderer on its own node is set to `fillColor`. ShowCanvasUI and HideCanvasUI switch
// the canvas's controls (`UICanvas`). The render texture belongs to this component.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/image.h"

namespace fp {

class Node;
class Registry;
class RendererComponent;

class CanvasManager : public Component {
 public:
  static constexpr int kTextureSize = 1024;

  Ref<RendererComponent> MyRenderer;
  bool RenderTextureMode = true;
  Color fillColor{1, 1, 1, 1};
  Ref<Node> UICanvas;

  void ShowCanvasUI();
  void HideCanvasUI();
  void DeleteCanvas();

  const TextureRef& renderTexture() const { return renderTexture_; }

 protected:
  void onStart() override;

 private:
  void clearBrush();
  TextureRef renderTexture_;
};

void registerCanvasManager(Registry& r);

}  // namespace fp
