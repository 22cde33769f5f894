// UiSystem: the engine service behind every canvas. It owns the fonts, the glyph atlas
// and the text layouter, keeps the list of enabled canvases, places rect transforms
// (layout pass), hit-tests canvases by screen point or world ray, and builds the
// UiDrawList the renderer draws each frame.
//
// Wiring: installUi() connects it to the world's RenderService when there is one (the
// renderer draws buildDrawList() each frame, textures come from the render assets, the
// screen size follows the renderer's output, and the main camera sees world-space
// canvases). Without a renderer, setScreenSize() sets the size, PNGs are loaded from
// content/ directly, and the event camera is the node tagged "MainCamera".
// setCameraSource() may override how camera nodes are read (default: their Camera
// component, else their pose with a 60 degree field of view). Pointer input goes to
// UiEventSystem.
// Owned by the world. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/render/image.h"
#include "platform/render/ui_draw_list.h"
#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_layout.h"
#include "platform/ui/camera_view.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_mesh_builder.h"
#include "platform/ui/ui_rect.h"

namespace fp {

class Canvas;
class Graphic;
class RectTransform;

struct UiSystemOptions {
  FontLibraryOptions fonts;
  Vec2 screenSize{1280, 720};
};

class UiSystem : public Service {
 public:
  using TextureSource = std::function<TextureRef(const std::string& path)>;
  using CameraSource = std::function<std::optional<CameraView>(const Node& cameraNode)>;

  explicit UiSystem(World& world, UiSystemOptions options = {});
  ~UiSystem() override;

  // ---- text
  FontLibrary& fonts() { return fonts_; }
  GlyphAtlas& atlas() { return atlas_; }
  TextLayouter& layouter() { return layouter_; }

  // ---- screen, textures, cameras
  void setScreenSize(Vec2 pixels) { screen_ = glm::max(pixels, Vec2(1, 1)); }
  Vec2 screenSize() const { return screen_; }
  void setTextureSource(TextureSource s) { textureSource_ = std::move(s); }
  // The picture at a content path, through the texture source; never nullptr.
  TextureRef texture(const std::string& path);
  void setCameraSource(CameraSource s) { cameraSource_ = std::move(s); }
  std::optional<CameraView> cameraView(const Node* cameraNode) const;
  void setEventCamera(Node* camera) { eventCamera_ = camera ? camera->ref() : Ref<Node>(); }
  // The camera that sees world-space canvases by default.
  Node* eventCamera() const;
  // The camera for a canvas: its own worldCamera, else the event camera.
  Node* cameraFor(const Canvas& canvas) const;

  // ---- canvases
  void addCanvas(Canvas& c);
  void removeCanvas(Canvas& c);
  // Enabled root canvases in draw order (world-space first, then by sortingOrder).
  std::vector<Canvas*> canvases() const;

  // ---- per frame
  // Places every rect transform below the canvases and refreshes the hit-test lists.
  void updateLayout();
  void buildDrawList(UiDrawList& out);

  // ---- hit tests
  // The topmost UI element under a screen point (screen canvases first, then world-space
  // canvases seen through their camera).
  UiHit raycastScreen(Vec2 screenPoint);
  // The nearest world-space UI element on a ray.
  UiHit raycastRay(const Ray& ray);
  // The camera ray through a screen point (nullopt without a camera).
  std::optional<Ray> screenRay(Vec2 screenPoint, std::optional<CameraView>* view = nullptr) const;

  // ---- conversions
  // The pointer in the local rectangle space of `rt` (see PointerEvent::localPointIn).
  bool pointerToLocal(const RectTransform& rt, const PointerEvent& e, Vec2& out);
  // The element's rectangle on the screen (pixels, origin bottom-left); nullopt when it
  // is on a world-space canvas no camera sees.
  std::optional<UiRect> screenRectOf(const RectTransform& rt);
  std::optional<Vec2> screenCenterOf(const Node& node);
  // The centre of an element of a world-space canvas, in the world (what a hand's ray
  // aims at); nullopt on a screen canvas.
  std::optional<Vec3> worldCenterOf(const RectTransform& rt);

  void onRender(World&) override;
  // Takes the screen size, textures and main camera from the world's RenderService.
  void connectRenderer();
  void dumpState(nlohmann::json& out) const override;

 private:
  struct Element {
    Graphic* graphic = nullptr;
    Node* node = nullptr;
    Mat4 toCanvas{1.0f};
    UiRect clip;
    bool clipped = false;
    float alpha = 1;
    bool blocks = true;
    int depth = 0;
  };
  struct CanvasFrame {
    Canvas* canvas = nullptr;
    std::vector<Element> elements;
  };
  void walk(Node& n, const Mat4& toCanvas, UiRect clip, bool clipped, float alpha, bool blocks, CanvasFrame& f);
  static UiHit hitElement(const Element& e, Canvas& canvas, Vec2 canvasPoint, Vec2 local, const Vec3& world);
  UiHit hitWorldCanvas(const CanvasFrame& f, const Ray& ray, float nearClip);
  // Local-to-canvas matrix of a node below a root canvas; nullopt when not below one.
  std::optional<Mat4> toCanvasMatrix(const Node& n, Canvas** root) const;
  Vec2 canvasMin(const Canvas& c) const;
  float pixelsPerUnit(const Canvas& c, const Mat4& toCanvas) const;

  World& world_;
  FontLibrary fonts_;
  GlyphAtlas atlas_;
  TextLayouter layouter_;
  Vec2 screen_;
  TextureSource textureSource_;
  CameraSource cameraSource_;
  Ref<Node> eventCamera_;
  std::vector<Ref<Component>> canvases_;
  std::vector<CanvasFrame> frames_;
  std::map<std::string, TextureRef, std::less<>> textures_;
  UiMeshBuilder builder_;
};

// Adds the UI system and its event system to a world; returns the UI system.
UiSystem& installUi(World& world, UiSystemOptions options = {});

}  // namespace fp
