// RenderService: the engine service that draws each frame. In its render phase it
// renders every enabled camera in depth order (its culling mask, clear, light and
// shadows, opaque objects front to back, transparent ones back to front, lines, and the
// world-space UI canvases on its layers), then the screen-space UI canvases in sort
// order over the screen output.
//
// Create it with a back-end and add it to the world before scenes load:
//   world.addService(std::make_unique<RenderService>(world, createHeadlessRenderer(...)));
// The UI hands its draw list through setUiSource(). Owns the back-end and the render
// assets; cameras, renderers and lights register themselves while enabled.
// Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/render/image.h"
#include "platform/render/render_assets.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_draw_list.h"

namespace fp {

class Camera;
class Light;
class LineBatch;
class LineRenderer;
class MeshRenderer;
class RendererComponent;

class RenderService : public Service {
 public:
  RenderService(World& world, std::unique_ptr<Renderer> renderer);
  ~RenderService() override;

  Renderer& renderer() { return *renderer_; }
  RenderAssets& assets() { return assets_; }
  int width() const { return renderer_->width(); }
  int height() const { return renderer_->height(); }

  // The UI's draw list provider, called once per frame before drawing.
  void setUiSource(std::function<void(UiDrawList&)> source) { uiSource_ = std::move(source); }

  // ---- frame
  void onRender(World& world) override;
  // Renders one camera now (outside the frame order) into its target.
  void renderCamera(Camera& camera);
  // Fired after each camera has rendered (in the frame or on demand).
  Event<Camera*> cameraRendered;
  // A camera's view from a given pose and projection (a headset's eye), drawn into
  // `target` as the camera's own view would be, world-space canvases included.
  struct EyeView {
    TextureRef target;
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 eye{0, 0, 0};
    Vec3 forward{0, 0, 1};
  };
  void renderCameraView(Camera& camera, const EyeView& eye);
  // While set, each camera of the frame is first offered to `hook`; a camera it answers
  // true for has been drawn by it (a headset draws its eyes and the mirror).
  void setCameraHook(std::function<bool(Camera&)> hook) { cameraHook_ = std::move(hook); }

  // ---- read-back
  // The screen output of the last frame.
  Image readPixels();
  // The pixels of a render target.
  Image readTexture(const TextureRef& target);
  // Renders `camera` once into a fresh `width` x `height` target and reads it back (slot
  // and scene-camera pictures); the camera keeps its own target. Empty when the renderer
  // gives no picture.
  Image renderToImage(Camera& camera, int width, int height, std::string name = {});
  // Writes the last frame as PNG (temporary file, then renamed). False and `error`
  // (also logged) on failure.
  bool saveScreenshot(const std::filesystem::path& path, std::string* error = nullptr);

  // ---- render targets
  TextureRef createRenderTarget(int width, int height, std::string name = {});
  void blit(const TextureRef& source, const Material& material, const TextureRef& target);
  void clearTarget(const TextureRef& target, const Color& color);

  // ---- queries
  // Enabled cameras, by depth (ties in the order they were enabled).
  std::vector<Camera*> cameras();
  // The camera on a node tagged "MainCamera", else the first camera drawing to the screen.
  Camera* mainCamera();
  // The light that lights the scene: the first enabled one with the preferred tag, else
  // the first enabled one; nullptr when none.
  Light* mainLight();
  // The tag that marks a program's main light (none by default).
  void preferLightTagged(std::string tag) { preferredLightTag_ = std::move(tag); }
  // Wall time of the last frame's render phase, in milliseconds (includes waits for
  // the GPU, e.g. a software rasteriser finishing the shadow map).
  double lastFrameMs() const { return lastFrameMs_; }
  // CPU time the render thread itself spent in the last render phase, in milliseconds.
  double lastFrameCpuMs() const { return lastFrameCpuMs_; }
  const RenderStats& stats() const { return renderer_->stats(); }

  // ---- for the components
  void addRenderer(RendererComponent& r);
  void removeRenderer(RendererComponent& r);
  void addCamera(Camera& c);
  void removeCamera(Camera& c);
  void addLight(Light& l);
  void removeLight(Light& l);

  void dumpState(nlohmann::json& out) const override;

 private:
  // A registered renderer with its kind found once (not per camera).
  struct RendererEntry {
    Ref<RendererComponent> ref;
    RendererComponent* component = nullptr;  // valid while `ref` is alive
    LineRenderer* line = nullptr;
    LineBatch* batch = nullptr;
    MeshRenderer* mesh = nullptr;
  };
  // What the draw order compares, with the item's place in the gathered list (ties
  // keep it). Opaque items: queue, shader, mesh, then front to back.
  struct OpaqueKey {
    int queue;
    float distance;
    const void* shader;
    const void* mesh;
    uint32_t index;
    uint32_t gathered = 0;  // its place in opaqueKeys_ as gathered, before sorting
  };
  // Transparent items: queue, then back to front, packed in one number.
  struct TransparentKey {
    uint64_t order;
    uint32_t index;
  };

  ViewDesc viewFor(Camera& camera, const Light* light);
  void drawCamera(Camera& camera, const Light* light, const EyeView* eye = nullptr);
  template <class Before>
  void sortOpaque(const Camera& camera, Before&& before);
  void checkMaterial(const Material& m);
  void dropDeadRenderers();

  World& world_;
  std::unique_ptr<Renderer> renderer_;
  RenderAssets assets_;
  std::function<void(UiDrawList&)> uiSource_;
  std::function<bool(Camera&)> cameraHook_;
  UiDrawList ui_;
  // In the order they were enabled; removed ones are left empty until the next camera.
  std::vector<RendererEntry> renderers_;
  std::unordered_map<const RendererComponent*, size_t> rendererIndex_;
  size_t emptyRenderers_ = 0;
  std::vector<Ref<Camera>> cameras_;
  std::vector<Ref<Light>> lights_;
  std::string preferredLightTag_;
  // Per camera, kept between cameras so their storage is reused.
  std::vector<DrawItem> unsorted_, items_, casters_;
  std::vector<Bounds> casterBounds_;  // world bounds of casters_, same order
  std::vector<OpaqueKey> opaqueKeys_, opaqueScratch_;
  std::vector<TransparentKey> transparentKeys_;
  // Each camera's last opaque order, as places in the gathered list: the next frame's
  // order is nearly the same, and an insertion sort from it costs about one pass.
  std::unordered_map<const Camera*, std::vector<uint32_t>> lastOpaqueOrder_;
  std::vector<Vec3> linePoints_;
  MaterialRef placeholder_;
  double lastFrameMs_ = 0;
  double lastFrameCpuMs_ = 0;
  bool inFrame_ = false;
};

}  // namespace fp
