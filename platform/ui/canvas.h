// Canvas: the root of a UI tree, drawn either over the screen or as a panel in the 3D
// world.
//
// Screen-space canvases cover the screen; their units are pixels divided by the scale
// factor (constant, or from a reference resolution: matched by width or height, or
// expanded so the whole reference rectangle always fits the screen, or shrunk so it
// always covers it). World-
// space canvases are placed by their node like any object; their root rectangle is
// their sizeDelta, and the renderer culls them by the node's layer. Higher sortingOrder
// draws later (on top) and is hit first. A canvas below another canvas is part of its
// parent's drawing. Canvases register with the UI system while enabled.
// Main thread only.
#pragma once

#include "platform/ui/ui_enum_settings.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Node;

enum class CanvasRenderMode : uint8_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
enum class CanvasScaleMode : uint8_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class CanvasScreenMatchMode : uint8_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class Canvas : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  Ref<Node> worldCamera;  // the camera that sees a world-space canvas for events (default: the UI's event camera)
  CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vec2 referenceResolution{800, 600};
  CanvasScreenMatchMode screenMatchMode = CanvasScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;   // 0: match width, 1: match height (MatchWidthOrHeight only)
  float dynamicPixelsPerUnit = 1; // raster density of text on world-space canvases

  bool isScreenSpace() const { return renderMode != CanvasRenderMode::WorldSpace; }
  // True unless another canvas is above this one.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Screen pixels per canvas unit (screen-space canvases).
  float effectiveScale() const;
  // Size of a screen-space canvas in its units.
  Vec2 canvasSize() const;
  // Screen size in pixels as the UI system knows it.
  Vec2 screenSize() const;

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace fp
