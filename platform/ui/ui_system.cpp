/*
 * Flattens each active root canvas into a list of elements in draw order, then draws that list
 * forward and hit-tests it backward, so what is painted last is hit first. updateLayout() rebuilds
 * the lists in frames_ by walking the node tree, fitting and arranging nodes on the way down. The
 * lists hold raw node and graphic pointers, so drawing and both raycasts rebuild them before
 * reading. The remaining methods convert between screen pixels, canvas units, an element's local
 * units and the world.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/png.h"
#include "platform/render/render_service.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event_system.h"

namespace fp {

namespace {

// Gives the hit point as a fraction of the graphic's rectangle: with min.x -50 and width 200,
// local x 50 becomes 0.5. A side of zero length yields 0 instead of a division by zero.
void setLocalHit(UiHit& h, const Graphic& g, Vec2 local) {
  h.localPosition = local;
  const UiRect r = g.rect();
  h.textureCoord = {r.size.x > 0 ? (local.x - r.min.x) / r.size.x : 0, r.size.y > 0 ? (local.y - r.min.y) / r.size.y : 0};
}

// Composes translate * rotate * scale, so a point is scaled first and moved last.
Mat4 localMatrix(const Node& n) {
  Mat4 m = glm::translate(Mat4(1.0f), n.localPosition());
  m *= glm::mat4_cast(n.localRotation());
  return glm::scale(m, n.localScale());
}

// The 2D affine inverse of a local-to-canvas matrix, applied to a canvas point.
std::optional<Vec2> canvasToLocal(const Mat4& toCanvas, Vec2 p) {
  // Solve toCanvas * (x, y, 0, 1) = (p, z) in the xy plane.
  const Vec2 a(toCanvas[0]), b(toCanvas[1]), o(toCanvas[3]);
  // Cramer's rule on the two axis columns. With a = (2, 0), b = (0, 4), o = (10, 10) and p = (14,
  // 18), det is 8 and the local point is (2, 2). A determinant near zero means the element is
  // scaled flat or seen edge-on in the canvas plane, so no inverse exists.
  const float det = a.x * b.y - a.y * b.x;
  if (std::abs(det) < 1e-12f) return std::nullopt;
  const Vec2 d = p - o;
  return Vec2((d.x * b.y - d.y * b.x) / det, (a.x * d.y - a.y * d.x) / det);
}

}  // namespace

UiSystem::UiSystem(World& world, UiSystemOptions options)
    : world_(world), fonts_(&world.log(), options.fonts), screen_(glm::max(options.screenSize, Vec2(1, 1))) {
  const auto extra = world.assets().path("fonts/fonts.json");
  // The error_code overload keeps exists() from throwing on a file system error; the extra
  // families are then simply left out.
  std::error_code ec;
  if (std::filesystem::exists(extra, ec)) fonts_.addFamiliesFromFile(extra);
}

UiSystem::~UiSystem() = default;

// The texture source is asked on every call and its results are not stored here, so textures_
// holds only pictures loaded by this method and placeholders.
TextureRef UiSystem::texture(const std::string& path) {
  if (textureSource_) {
    if (auto t = textureSource_(path)) return t;
  }
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  // Own loading: a PNG below content/, refusing paths that leave it.
  TextureRef t;
  if (auto inside = world_.assets().pathInContent(path)) {
    auto file = *inside;
    // "icons/star" is read as "icons/star.png", while a name such as "star.v2" already counts as
    // having an extension and is left alone.
    if (!file.has_extension()) file += ".png";
    std::string err;
    if (auto img = loadImageFile(file, &err)) t = std::make_shared<Texture>(std::move(*img), path);
  }
  if (!t) {
    world_.log().warningOnce("ui-texture:" + path, "Bild fehlt: " + path);
    Image magenta(2, 2, Color(1, 0, 1, 1));
    t = std::make_shared<Texture>(std::move(magenta), "placeholder:" + path);
  }
  // Placeholders are cached as well, so a failed path is not read from disk again; only a texture
  // source can still replace it.
  textures_[path] = t;
  return t;
}

std::optional<CameraView> UiSystem::cameraView(const Node* cameraNode) const {
  if (!cameraNode) return std::nullopt;
  // A camera source has the last word: when it returns nullopt there is no fallback to the node's
  // own camera.
  if (cameraSource_) return cameraSource_(*cameraNode);
  return CameraView::fromNode(*cameraNode);
}

Node* UiSystem::eventCamera() const {
  if (Node* n = eventCamera_.get()) return n;
  if (auto* rs = world_.service<RenderService>())
    if (Camera* c = rs->mainCamera()) return c->node();
  return world_.findWithTag("MainCamera");
}

void UiSystem::connectRenderer() {
  auto* rs = world_.service<RenderService>();
  if (!rs) return;
  // Both callbacks capture raw pointers, to this system and to the render service, so each must
  // still be alive when the other calls it.
  rs->setUiSource([this](UiDrawList& out) { buildDrawList(out); });
  setTextureSource([rs](const std::string& path) { return rs->assets().texture(path); });
  setScreenSize(Vec2(static_cast<float>(rs->width()), static_cast<float>(rs->height())));
}

Node* UiSystem::cameraFor(const Canvas& canvas) const {
  if (Node* n = canvas.worldCamera.get()) return n;
  return eventCamera();
}

// Adding a canvas twice has no effect. The order of adding matters, because canvases() keeps it
// for equal sorting orders.
void UiSystem::addCanvas(Canvas& c) {
  for (auto& r : canvases_)
    if (r.get() == &c) return;
  canvases_.push_back(refTo<Component>(&c));
}

void UiSystem::removeCanvas(Canvas& c) {
  std::erase_if(canvases_, [&](const Ref<Component>& r) { return !r || r.get() == &c; });
}

std::vector<Canvas*> UiSystem::canvases() const {
  std::vector<Canvas*> out;
  for (auto& r : canvases_) {
    // The cast relies on addCanvas() being the only place that fills canvases_.
    auto* c = static_cast<Canvas*>(r.get());
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    out.push_back(c);
  }
  // World-space canvases come before screen canvases whatever their sortingOrder, so a world
  // canvas with order 10 still precedes a screen canvas with order 0. The sort must be stable to
  // keep ties in the order of adding.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->isScreenSpace() != b->isScreenSpace()) return !a->isScreenSpace();
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

// The canvas's lower-left corner in its own units, which is where screen pixel (0, 0) falls.
// Without a RectTransform the canvas is taken as centred on its origin.
Vec2 UiSystem::canvasMin(const Canvas& c) const {
  if (auto* rt = c.node()->getComponent<RectTransform>()) return rt->rect().min;
  return -0.5f * c.canvasSize();
}

float UiSystem::pixelsPerUnit(const Canvas& c, const Mat4& toCanvas) const {
  // The length of the matrix's y column is the element's accumulated vertical scale: an element
  // scaled by 2 on a screen canvas with scale 1.5 gets 3 pixels per unit. The lower bound keeps a
  // collapsed element from giving zero.
  const float s = std::max(glm::length(Vec3(toCanvas[1])), 1e-6f);
  if (c.isScreenSpace()) return c.effectiveScale() * s;
  return std::max(c.dynamicPixelsPerUnit, 1e-3f) * s;
}

// Visits a node before its children, which makes the element order the paint order. Clip, alpha
// and blocks are passed by value, so a change made at one node reaches its subtree but not its
// siblings.
void UiSystem::walk(Node& n, const Mat4& toCanvas, UiRect clip, bool clipped, float alpha, bool blocks,
                    CanvasFrame& f) {
  for (auto* g : n.getComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    // Dropping the inherited values must come before this group's own are applied: under a parent
    // alpha of 0.5, a group with alpha 0.8 gives 0.4, or 0.8 when it ignores its parents.
    if (g->ignoreParentGroups) {
      alpha = 1;
      blocks = true;
    }
    alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    blocks = blocks && g->blocksRaycasts;
  }
  for (auto* g : n.getComponents<Graphic>()) {
    if (!g->enabled()) continue;
    Element e;
    e.graphic = g;
    e.node = &n;
    e.toCanvas = toCanvas;
    e.clip = clip;
    e.clipped = clipped;
    e.alpha = alpha;
    e.blocks = blocks;
    e.depth = static_cast<int>(f.elements.size());
    f.elements.push_back(e);
  }
  // The mask is read after the node's own graphics were recorded, so it clips the children and not
  // the node itself. The clip is the bounding box of the four transformed corners, so a 100 by 100
  // mask turned by 45 degrees clips to about 141 by 141.
  if (auto* mask = n.getComponent<RectMask2D>(); mask && mask->enabled()) {
    if (auto* rt = n.getComponent<RectTransform>()) {
      const UiRect r = rt->rect();
      const Vec2 lo = r.min, hi = r.max();
      Vec2 a(INFINITY), b(-INFINITY);
      for (Vec2 p : {lo, Vec2(lo.x, hi.y), hi, Vec2(hi.x, lo.y)}) {
        const Vec2 q(toCanvas * Vec4(p, 0, 1));
        a = glm::min(a, q);
        b = glm::max(b, q);
      }
      const UiRect m = UiRect::fromMinMax(a, b);
      // Nested masks can only narrow the clip; the first one replaces the unbounded start value.
      clip = clipped ? clip.intersect(m) : m;
      clipped = true;
    }
  }
  // Layout before the children are placed: own size first, then the children's.
  if (auto* fitter = n.getComponent<ContentSizeFitter>(); fitter && fitter->enabled()) fitter->fit();
  if (auto* group = n.getComponent<LayoutGroup>(); group && group->enabled()) group->arrange();
  for (const auto& child : n.children()) {
    if (!child->activeSelf()) continue;
    // The position is synced before localMatrix() reads it, and after the parent's arrange(), so
    // the matrix reflects this pass. Inactive children are skipped with their whole subtree.
    if (auto* rt = child->getComponent<RectTransform>()) rt->syncPosition();
    walk(*child, toCanvas * localMatrix(*child), clip, clipped, alpha, blocks, f);
  }
}

void UiSystem::updateLayout() {
  frames_.clear();
  for (Canvas* c : canvases()) {
    CanvasFrame f;
    f.canvas = c;
    // The root starts from the identity matrix, so element matrices are relative to the canvas
    // node and leave out its own transform.
    walk(*c->node(), Mat4(1.0f), UiRect::everything(), false, 1.0f, true, f);
    frames_.push_back(std::move(f));
  }
}

void UiSystem::buildDrawList(UiDrawList& out) {
  if (auto* rs = world_.service<RenderService>())
    setScreenSize(Vec2(static_cast<float>(rs->width()), static_cast<float>(rs->height())));
  updateLayout();
  out.clear();
  for (const CanvasFrame& f : frames_) {
    Canvas& c = *f.canvas;
    UiCanvasDraw draw;
    draw.worldSpace = !c.isScreenSpace();
    draw.model = c.node()->worldMatrix();
    draw.layer = c.node()->layer();
    draw.sortOrder = c.sortingOrder;
    // The builder fills `draw` during the populate() calls below, so `draw` may be moved away only
    // after the last element. beginElement() has to precede each populate(), since it sets the
    // matrix, clip, alpha and density for that graphic.
    builder_.beginCanvas(draw, c.isScreenSpace(), canvasMin(c), c.effectiveScale(), screen_.y);
    for (const Element& e : f.elements) {
      if (!e.graphic->isActiveAndEnabled()) continue;
      builder_.beginElement(e.toCanvas, e.clip, e.clipped, e.alpha, pixelsPerUnit(c, e.toCanvas));
      e.graphic->populate(builder_);
    }
    if (!draw.batches.empty()) out.canvases.push_back(std::move(draw));
  }
}

std::optional<Ray> UiSystem::screenRay(Vec2 p, std::optional<CameraView>* view) const {
  auto cam = cameraView(eventCamera());
  // The view is written even when there is no camera, so the caller then finds nullopt in it.
  if (view) *view = cam;
  if (!cam) return std::nullopt;
  return screenPointToRay(*cam, p, screen_);
}

// One element's pointer test: it takes pointers, the point lies in its clip rectangle
// (canvas units) and on its graphic's own shape (local units).
UiHit UiSystem::hitElement(const Element& e, Canvas& canvas, Vec2 canvasPoint, Vec2 local, const Vec3& world) {
  // A default UiHit stands for a miss. The distance is not set here; hitWorldCanvas() adds it for
  // world canvases.
  UiHit h;
  if (!e.graphic->raycastTarget || !e.blocks || !e.graphic->isActiveAndEnabled()) return h;
  if (e.clipped && !e.clip.contains(canvasPoint)) return h;
  if (!e.graphic->hitTest(local)) return h;
  h.node = e.node;
  h.graphic = e.graphic;
  h.canvas = &canvas;
  h.isUi = true;
  h.worldPosition = world;
  h.worldNormal = -e.node->forward();
  h.depth = e.depth;
  setLocalHit(h, *e.graphic, local);
  return h;
}

// The top element of a world canvas that a ray meets beyond `nearClip`.
UiHit UiSystem::hitWorldCanvas(const CanvasFrame& f, const Ray& ray, float nearClip) {
  // Within one canvas paint order decides, not distance: the last drawn element that is hit wins
  // even if another lies nearer along the ray. Each element is intersected in its own plane
  // because it may be tilted against the canvas.
  for (auto e = f.elements.rbegin(); e != f.elements.rend(); ++e) {
    auto hit = intersectLocalPlane(ray, e->node->worldMatrix());
    if (!hit || hit->distance < nearClip) continue;
    const Vec2 local(hit->local);
    UiHit h = hitElement(*e, *f.canvas, Vec2(e->toCanvas * Vec4(local, 0, 1)), local, hit->world);
    if (!h) continue;
    h.distance = hit->distance;
    return h;
  }
  return {};
}

UiHit UiSystem::raycastScreen(Vec2 p) {
  updateLayout();
  // Screen canvases: the last drawn is on top.
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    Canvas& c = *it->canvas;
    if (!c.isScreenSpace()) continue;
    // Pixels to canvas units: with scale 2 and canvas minimum (-320, -180), pixel (640, 360)
    // becomes (0, 0). A hit in this loop returns at once, so screen canvases cover world canvases.
    const Vec2 cp = p / c.effectiveScale() + canvasMin(c);
    for (auto e = it->elements.rbegin(); e != it->elements.rend(); ++e) {
      const auto local = canvasToLocal(e->toCanvas, cp);
      if (!local) continue;
      UiHit h = hitElement(*e, c, cp, *local, e->node->transformPoint(Vec3(*local, 0)));
      if (!h) continue;
      h.screenPosition = p;
      return h;
    }
  }
  // World canvases, each seen through its own camera; only elements in front of its
  // near plane count.
  UiHit best;
  for (const CanvasFrame& f : frames_) {
    if (f.canvas->isScreenSpace()) continue;
    auto cam = cameraView(cameraFor(*f.canvas));
    if (!cam) continue;
    UiHit h = hitWorldCanvas(f, screenPointToRay(*cam, p, screen_), cam->nearClip);
    h.screenPosition = p;
    // Between canvases the smaller distance wins, and a tie keeps the canvas drawn earlier.
    if (h && (!best || h.distance < best.distance)) best = h;
  }
  return best;
}

UiHit UiSystem::raycastRay(const Ray& ray) {
  updateLayout();
  UiHit best;
  for (const CanvasFrame& f : frames_) {
    if (f.canvas->isScreenSpace()) continue;
    // Minus infinity switches off the near-plane test, as a free ray has no camera.
    UiHit h = hitWorldCanvas(f, ray, -std::numeric_limits<float>::infinity());
    if (h && (!best || h.distance < best.distance)) best = h;
  }
  return best;
}

std::optional<Mat4> UiSystem::toCanvasMatrix(const Node& n, Canvas** root) const {
  Mat4 m(1.0f);
  const Node* cur = &n;
  Canvas* found = nullptr;
  const Node* rootNode = nullptr;
  // The loop runs up to the top of the tree and keeps the last match, so an element under nested
  // canvases resolves to the outermost enabled one.
  for (const Node* p = &n; p; p = p->parent())
    if (auto* c = p->getComponent<Canvas>(); c && c->enabled()) {
      found = c;
      rootNode = p;
    }
  if (!found) return std::nullopt;
  while (cur && cur != rootNode) {
    // Parents multiply from the left, which gives the same matrix as walk() builds from the top
    // down. For the canvas node itself the result is the identity.
    m = localMatrix(*cur) * m;
    cur = cur->parent();
  }
  if (root) *root = found;
  return m;
}

bool UiSystem::pointerToLocal(const RectTransform& rt, const PointerEvent& e, Vec2& out) {
  Node* n = rt.node();
  if (!n) return false;
  Canvas* canvas = nullptr;
  auto m = toCanvasMatrix(*n, &canvas);
  if (!m) return false;
  // Only a screen pointer on a screen canvas can use the flat 2D inverse; the other combinations
  // intersect a ray with the element's plane. `out` is left untouched on failure.
  if (canvas->isScreenSpace() && e.kind != PointerKind::Ray) {
    const Vec2 cp = e.position / canvas->effectiveScale() + canvasMin(*canvas);
    auto local = canvasToLocal(*m, cp);
    if (!local) return false;
    out = *local;
    return true;
  }
  std::optional<Ray> ray = e.ray;
  if (e.kind != PointerKind::Ray) {
    auto cam = cameraView(cameraFor(*canvas));
    if (cam) ray = screenPointToRay(*cam, e.position, screen_);
  }
  if (!ray) return false;
  auto hit = intersectLocalPlane(*ray, n->worldMatrix());
  if (!hit) return false;
  out = Vec2(hit->local);
  return true;
}

std::optional<UiRect> UiSystem::screenRectOf(const RectTransform& rt) {
  Node* n = rt.node();
  if (!n) return std::nullopt;
  Canvas* canvas = nullptr;
  auto m = toCanvasMatrix(*n, &canvas);
  if (!m) return std::nullopt;
  const UiRect r = rt.rect();
  const Vec2 lo = r.min, hi = r.max();
  Vec2 a(INFINITY), b(-INFINITY);
  if (canvas->isScreenSpace()) {
    const Vec2 cmin = canvasMin(*canvas);
    const float s = canvas->effectiveScale();
    for (Vec2 p : {lo, Vec2(lo.x, hi.y), hi, Vec2(hi.x, lo.y)}) {
      // The reverse of the pixel-to-canvas step in raycastScreen(): canvas point (0, 0) with
      // minimum (-320, -180) and scale 2 gives pixel (640, 360).
      const Vec2 q = (Vec2(*m * Vec4(p, 0, 1)) - cmin) * s;
      a = glm::min(a, q);
      b = glm::max(b, q);
    }
    return UiRect::fromMinMax(a, b);
  }
  auto cam = cameraView(cameraFor(*canvas));
  if (!cam) return std::nullopt;
  const Mat4 toWorld = canvas->node()->worldMatrix() * *m;
  for (Vec2 p : {lo, Vec2(lo.x, hi.y), hi, Vec2(hi.x, lo.y)}) {
    auto q = worldToScreenPoint(*cam, Vec3(toWorld * Vec4(p, 0, 1)), screen_);
    // One corner that cannot be projected voids the whole rectangle, since a box around the
    // remaining corners would be wrong.
    if (!q) return std::nullopt;
    a = glm::min(a, *q);
    b = glm::max(b, *q);
  }
  return UiRect::fromMinMax(a, b);
}

std::optional<Vec3> UiSystem::worldCenterOf(const RectTransform& rt) {
  Node* n = rt.node();
  if (!n) return std::nullopt;
  Canvas* canvas = nullptr;
  auto m = toCanvasMatrix(*n, &canvas);
  if (!m || canvas->isScreenSpace()) return std::nullopt;
  return Vec3(canvas->node()->worldMatrix() * *m * Vec4(rt.rect().center(), 0, 1));
}

std::optional<Vec2> UiSystem::screenCenterOf(const Node& node) {
  auto* rt = node.getComponent<RectTransform>();
  if (!rt) return std::nullopt;
  // screenRectOf() does not run the layout itself, so it is done here first to get current
  // positions.
  updateLayout();
  auto r = screenRectOf(*rt);
  if (!r) return std::nullopt;
  return r->center();
}

void UiSystem::onRender(World&) {
  if (auto* rs = world_.service<RenderService>())
    setScreenSize(Vec2(static_cast<float>(rs->width()), static_cast<float>(rs->height())));
  updateLayout();
}

void UiSystem::dumpState(nlohmann::json& out) const {
  out["ui"] = {{"screen", {screen_.x, screen_.y}}, {"canvases", canvases().size()}, {"glyphs", atlas_.glyphCount()}};
}

// The UI system is added first because the event system takes a reference to it. A RenderService
// has to be in the world before this call, as connectRenderer() does nothing without one.
UiSystem& installUi(World& world, UiSystemOptions options) {
  auto& ui = world.addService(std::make_unique<UiSystem>(world, options));
  world.addService(std::make_unique<UiEventSystem>(world, ui));
  ui.connectRenderer();
  return ui;
}

}  // namespace fp
