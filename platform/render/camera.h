// Camera: renders the layers of its culling mask, in depth order with the other
// cameras, into the screen or into a render-target texture, and maps between world,
// screen and rays.
//
// Frame: the node's position and rotation (scale ignored); left-handed, looking along
// its +z with +y up. Screen points are pixels of the output (the screen or the target
// texture) with the origin at the bottom left and y growing upwards, like the mouse,
// touches and the UI. `rect` is the normalised viewport, measured from the top left.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/render/image.h"
#include "platform/render/ray.h"
#include "platform/render/renderer.h"

namespace fp {

enum class CameraClear { Skybox = 0, SolidColor = 1, DepthOnly = 2, Nothing = 3 };

// Read as names or numbers; defined with the type registration (render_types.cpp).
template <class T, class>
struct SettingTraits;
template <>
struct SettingTraits<CameraClear, void>;

class Camera : public Component {
 public:
  // ---- settings
  LayerMask cullingMask = LayerMask::everything();
  float depth = 0;  // cameras render from low to high depth
  // Skybox and SolidColor both clear to backgroundColor (the sky colour).
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor{0.53f, 0.73f, 0.92f, 1};
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units
  float fieldOfView = 60;      // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Vec4 rect{0, 0, 1, 1};  // x, y, width, height of the output, normalised

  // ---- output
  TextureRef targetTexture() const { return target_; }
  // A render-target texture to draw into instead of the screen (nullptr: the screen).
  void setTargetTexture(TextureRef t) { target_ = std::move(t); }

  // Output size in pixels (target texture, else the screen).
  int outputWidth() const;
  int outputHeight() const;
  PixelRect pixelRect() const;
  float aspect() const;

  // ---- matrices
  Mat4 viewMatrix() const;        // world to camera
  Mat4 projectionMatrix() const;  // camera to clip (OpenGL depth -1..1)
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }
  Vec3 position() const;
  Vec3 forward() const;

  // ---- mapping
  // Screen pixels count from the bottom left of the output, y up, as the mouse, touches
  // and the UI count them (image rows are stored top first: row = height - 1 - y).
  // Screen pixel (x, y) and distance z in front of the camera (along its forward).
  Vec3 worldToScreenPoint(const Vec3& world) const;
  // Viewport coordinates: (0, 0) bottom left, (1, 1) top right of the camera's rect.
  Vec3 worldToViewportPoint(const Vec3& world) const;
  // The world point at screen pixel (x, y) and distance z along the forward axis.
  Vec3 screenToWorldPoint(const Vec3& screen) const;
  // The ray from the camera through screen pixel (x, y): starts on the near plane.
  Ray screenPointToRay(const Vec2& screen) const;
  Ray viewportPointToRay(const Vec2& viewport) const;

  // ---- rendering on demand
  // Renders this camera once now into its target (screen shots, scene-camera pictures).
  void render();
  // The pixels of the target texture (or of the last screen frame).
  Image readPixels();

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  TextureRef target_;
};

}  // namespace fp
