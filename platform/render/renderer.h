// Renderer: the graphics back-end the render service drives. It receives, per camera,
// a fully prepared view (matrices, target, clear, light) and sorted draw lists, and the
// UI canvases; it owns every GPU object and releases those whose meshes, materials or
// textures have gone. Implementations: OpenGL 3.3 (window or headless EGL, see
// gl_renderer.h) and a null renderer that only records what it was asked to draw
// (logic tests). Main thread only; created and destroyed by its owner (RenderService).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/ui_draw_list.h"

namespace fp {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;  // pixels, origin at the top left
  bool operator==(const PixelRect&) const = default;
};

enum class ClearMode { Skybox, Color, DepthOnly, Nothing };

struct LightDesc {
  bool enabled = false;
  Vec3 direction{0, -1, 0};  // the way the light travels (the light node's forward)
  Color color{1, 1, 1, 1};
  float intensity = 1;
  bool shadows = false;
  float shadowStrength = 1;
  Mat4 shadowViewProj{1.0f};  // world to the light's clip space
};

struct ViewDesc {
  TextureRef target;  // nullptr: the screen
  PixelRect viewport;
  ClearMode clear = ClearMode::Color;
  Color clearColor{0, 0, 0, 1};
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 eye{0, 0, 0};
  Vec3 forward{0, 0, 1};
  bool orthographic = false;
  LightDesc light;
  Color ambient{0.3f, 0.3f, 0.3f, 1};
};

// One thing to draw. Plain pointers: the meshes and materials belong to the renderers
// (or the render assets), which outlive the frame that lists them, so building the list
// touches no reference counts.
struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Mat4 model{1.0f};
  float distance = 0;  // from the eye, for sorting
  bool castShadows = true;
  bool receiveShadows = true;
};

struct RenderStats {
  int views = 0;
  int drawCalls = 0;
  int uiBatches = 0;
  int shaderFailures = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual std::string name() const = 0;
  // Size of the screen output in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;

  virtual void beginFrame() = 0;
  // One camera: clear, shadow pass when the light casts shadows, then `items` in order
  // (opaque front to back, then transparent back to front, as the service sorted them).
  virtual void drawView(const ViewDesc& view, const std::vector<DrawItem>& items,
                        const std::vector<DrawItem>& shadowCasters) = 0;
  // A world-space canvas seen by the view (depth-tested against the scene).
  virtual void drawWorldCanvas(const ViewDesc& view, const UiCanvasDraw& canvas) = 0;
  // A screen-space canvas on top of the screen output (pixels, origin top left).
  virtual void drawScreenCanvas(const UiCanvasDraw& canvas) = 0;
  // Renders a full-target quad with `material` into `target`; `source` is bound as
  // "_MainTex". Textures may be the target itself (it is copied first).
  virtual void blit(const TextureRef& source, const Material& material, const TextureRef& target) = 0;
  // Clears a render target's colour and depth.
  virtual void clearTarget(const TextureRef& target, const Color& color) = 0;
  // The pixels of a render target (nullptr: the screen), top row first.
  virtual Image readPixels(const TextureRef& target) = 0;
  // Shows the frame (window) and releases GPU objects whose owners have gone.
  virtual void endFrame() = 0;

  virtual const RenderStats& stats() const = 0;

  // ---- headset output (back-ends without GL do nothing)
  // Copies a render target into a GL texture made elsewhere (a headset's eye image),
  // scaled to w x h. False when the back-end cannot.
  virtual bool copyToNativeTexture(const TextureRef& source, uint32_t texture, int w, int h) {
    (void)source, (void)texture, (void)w, (void)h;
    return false;
  }
  // Copies a render target's depth into a GL depth texture made elsewhere (a headset's
  // depth image) of the same size and a matching format. False when it cannot.
  virtual bool copyDepthToNativeTexture(const TextureRef& source, uint32_t texture, int w, int h) {
    (void)source, (void)texture, (void)w, (void)h;
    return false;
  }
  // Draws a render target over the whole screen output (the headset's mirror).
  virtual void showOnScreen(const TextureRef& source) { (void)source; }
};

}  // namespace fp
