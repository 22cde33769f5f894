/*
 * Keeps the enabled renderers, cameras and lights and turns them, for each camera, into sorted
 * draw lists for the back-end. onRender() collects the UI, picks the main light, draws the cameras
 * by ascending depth and puts the screen canvases on top. drawCamera() does the main work: it
 * gathers one item per material slot, sorts opaque and transparent items apart, fits the shadow
 * view and passes everything on. Its lists are members reused from call to call, so a second
 * camera must not be drawn while one is being gathered. Removed renderers leave empty entries
 * behind, which drawCamera() clears out once there are enough of them.
 */
#include "platform/render/render_service.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>

#include <time.h>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_batch.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/png.h"
#include "platform/render/ribbon.h"
#include "platform/render/shadow_fit.h"

namespace fp {

namespace {

// Compared with >=: queue 2499 is sorted front to back with the opaque items, 2500 back to front
// after them.
constexpr int kTransparentQueue = 2500;
constexpr float kShadowDistance = 80;  // casters farther from the eye cast no shadow
// Inside out on purpose: min is above max, so the first grow() takes over the other box entirely.
constexpr Bounds kNoBounds{Vec3(std::numeric_limits<float>::max()), Vec3(-std::numeric_limits<float>::max())};

void grow(Bounds& into, const Bounds& b) {
  into.min = glm::min(into.min, b.min);
  into.max = glm::max(into.max, b.max);
}

// CPU time of the calling thread in milliseconds. Time spent blocked does not count, which is what
// sets it apart from the wall-clock frame time.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// A second registration of the same component is ignored. The scan is linear, which suits the
// camera and light lists; renderers use an index instead.
template <class T>
void addUnique(std::vector<Ref<T>>& list, T& c) {
  for (auto& r : list)
    if (r.get() == &c) return;
  list.push_back(c.template refAs<T>());
}

// Also sweeps out references that have become empty.
template <class T>
void removeFrom(std::vector<Ref<T>>& list, T& c) {
  std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &c; });
}

// Where removed renderers are dropped from the list: rarely enough that a scene
// removing a few renderers a frame does not rebuild the index each time.
bool worthCompacting(size_t empty, size_t total) { return empty > 64 + total / 4; }

// A float as an unsigned number in the same order (NaN and -0 are mapped by the caller).
uint32_t orderedBits(float f) {
  const auto u = std::bit_cast<uint32_t>(f);
  // Positive floats already sort correctly as bits and only need to go above the negatives;
  // negatives sort backwards and are inverted. So -1, 1 and 2 give 0x407FFFFF, 0xBF800000 and
  // 0xC0000000.
  return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// Transparent draw order in one number: queue ascending, then distance descending.
uint64_t transparentOrder(int queue, float distance) {
  // Flipping the sign bit puts negative queues first: -1 becomes 0x7FFFFFFF and 0 becomes
  // 0x80000000. The distance below is inverted, so within a queue 10 units away comes before 5.
  const uint64_t q = static_cast<uint32_t>(queue) ^ 0x80000000u;
  return (q << 32) | static_cast<uint32_t>(~orderedBits(distance));
}

}  // namespace

RenderService::RenderService(World& world, std::unique_ptr<Renderer> renderer)
    : world_(world), renderer_(std::move(renderer)), assets_(world.assets().contentRoot(), world.log()) {
  // Stands in for an empty material slot and for every slot of a renderer whose mesh is missing.
  placeholder_ = std::make_shared<Material>(assets_.placeholderShader(), "Placeholder");
  // Components enabled before the service existed register now.
  world.forEachNode(
      [&](Node& n) {
        if (!n.activeInHierarchy()) return;
        for (auto& c : n.components()) {
          if (!c->isActiveAndEnabled()) continue;
          if (auto* r = dynamic_cast<RendererComponent*>(c.get())) addRenderer(*r);
          if (auto* cam = dynamic_cast<Camera*>(c.get())) addCamera(*cam);
          if (auto* l = dynamic_cast<Light*>(c.get())) addLight(*l);
        }
      },
      false);
}

RenderService::~RenderService() = default;

void RenderService::addRenderer(RendererComponent& r) {
  // rendererIndex_ maps a component's address to its place in renderers_, so adding and removing
  // need no search through the list.
  if (auto it = rendererIndex_.find(&r); it != rendererIndex_.end()) {
    RendererEntry& old = renderers_[it->second];
    if (old.component == &r && old.ref.alive()) return;
    // A renderer that died unregistered at the same address: its entry is dead.
    if (old.component) {
      old = {};
      ++emptyRenderers_;
    }
  }
  RendererEntry e;
  e.ref = r.refAs<RendererComponent>();
  e.component = &r;
  // The kind is found once here, which spares drawCamera() these casts for every renderer and
  // camera. At most one of the three pointers is set.
  e.line = dynamic_cast<LineRenderer*>(&r);
  if (!e.line) e.batch = dynamic_cast<LineBatch*>(&r);
  if (!e.line && !e.batch) e.mesh = dynamic_cast<MeshRenderer*>(&r);
  // Must come before the push_back: the current size is the place the new entry will get.
  rendererIndex_[&r] = renderers_.size();
  renderers_.push_back(std::move(e));
}

// The entry is emptied, not erased, so that the places stored for the other renderers stay right.
void RenderService::removeRenderer(RendererComponent& r) {
  auto it = rendererIndex_.find(&r);
  if (it == rendererIndex_.end()) return;
  RendererEntry& e = renderers_[it->second];
  // drawCamera() may have emptied this entry already; counting it again would spoil
  // emptyRenderers_, the number of entries without a component.
  if (e.component) {
    e = {};
    ++emptyRenderers_;
  }
  rendererIndex_.erase(it);
}

// Keeps the remaining entries in order, which decides ties when drawing. Places shift, so the
// index is rebuilt; do not call this while walking renderers_.
void RenderService::dropDeadRenderers() {
  std::erase_if(renderers_, [](const RendererEntry& e) { return !e.component || !e.ref.alive(); });
  rendererIndex_.clear();
  for (size_t i = 0; i < renderers_.size(); ++i) rendererIndex_[renderers_[i].component] = i;
  emptyRenderers_ = 0;
}
void RenderService::addCamera(Camera& c) { addUnique(cameras_, c); }
void RenderService::removeCamera(Camera& c) {
  removeFrom(cameras_, c);
  // The sort order is stored under the camera's address and would otherwise stay behind after the
  // camera is gone.
  lastOpaqueOrder_.erase(&c);
}
void RenderService::addLight(Light& l) { addUnique(lights_, l); }
void RenderService::removeLight(Light& l) { removeFrom(lights_, l); }

std::vector<Camera*> RenderService::cameras() {
  std::vector<Camera*> out;
  for (auto& r : cameras_)
    if (Camera* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
  // A lower depth is drawn earlier; the stable sort keeps cameras of equal depth in the order they
  // were added.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

// The tag wins even for a camera that draws to a texture. Without a tagged one, the lowest-depth
// camera drawing to the screen is taken; null if there is none.
Camera* RenderService::mainCamera() {
  const auto cams = cameras();
  for (Camera* c : cams)
    if (c->node()->compareTag("MainCamera")) return c;
  for (Camera* c : cams)
    if (!c->targetTexture()) return c;
  return nullptr;
}

// Falls back to the first enabled light when no preferred tag is set or no enabled light carries
// it. Null is allowed: viewFor() then uses a fixed ambient colour.
Light* RenderService::mainLight() {
  Light* first = nullptr;
  for (auto& r : lights_) {
    Light* l = r.get();
    if (!l || !l->isActiveAndEnabled()) continue;
    if (!preferredLightTag_.empty() && l->node()->compareTag(preferredLightTag_)) return l;
    if (!first) first = l;
  }
  return first;
}

// ---------------------------------------------------------------- frame

void RenderService::onRender(World&) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = threadCpuMs();
  inFrame_ = true;
  renderer_->beginFrame();
  // Collected before the cameras draw, since each of them also draws the world-space canvases. The
  // list stays until the next frame, so renderCamera() calls in between still find it.
  ui_.clear();
  if (uiSource_) uiSource_(ui_);
  Light* light = mainLight();
  const auto cams = cameras();
  const bool screenDrawn = std::any_of(cams.begin(), cams.end(), [](Camera* c) { return !c->targetTexture(); });
  // With no camera clearing the screen, the UI would be drawn over whatever was there.
  if (!screenDrawn) renderer_->clearTarget(nullptr, {0, 0, 0, 1});
  // A hook that returns true has taken over this camera, and the normal drawing is left out.
  for (Camera* cam : cams)
    if (!cameraHook_ || !cameraHook_(*cam)) drawCamera(*cam, light);

  std::vector<const UiCanvasDraw*> screen;
  for (const auto& c : ui_.canvases)
    if (!c.worldSpace) screen.push_back(&c);
  // Holds pointers into ui_.canvases, so that list must not change before the loop below ends.
  // Canvases of equal sortOrder keep their order.
  std::stable_sort(screen.begin(), screen.end(),
                   [](const UiCanvasDraw* a, const UiCanvasDraw* b) { return a->sortOrder < b->sortOrder; });
  for (const auto* c : screen) renderer_->drawScreenCanvas(*c);
  renderer_->endFrame();
  inFrame_ = false;
  lastFrameMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  lastFrameCpuMs_ = threadCpuMs() - cpuStart;
}

// Draws at once, without beginFrame() or endFrame() and without asking the camera hook.
void RenderService::renderCamera(Camera& camera) {
  drawCamera(camera, mainLight());
}

void RenderService::renderCameraView(Camera& camera, const EyeView& eye) {
  drawCamera(camera, mainLight(), &eye);
}

ViewDesc RenderService::viewFor(Camera& cam, const Light* light) {
  ViewDesc v;
  TextureRef t = cam.targetTexture();
  // An ordinary texture cannot be drawn into; the view goes to the screen instead, with a warning
  // keyed by the texture's name.
  if (t && !t->isRenderTarget()) {
    world_.log().warningOnce("camera-target:" + t->name(),
                             "camera '" + cam.node()->name() + "': texture '" + t->name() +
                                 "' is not a render target; drawing to the screen");
    t = nullptr;
  }
  v.target = t;
  v.viewport = cam.pixelRect();
  switch (cam.clearFlags) {
    case CameraClear::Skybox: v.clear = ClearMode::Skybox; break;
    case CameraClear::SolidColor: v.clear = ClearMode::Color; break;
    case CameraClear::DepthOnly: v.clear = ClearMode::DepthOnly; break;
    case CameraClear::Nothing: v.clear = ClearMode::Nothing; break;
  }
  v.clearColor = cam.backgroundColor;
  v.view = cam.viewMatrix();
  v.projection = cam.projectionMatrix();
  v.eye = cam.position();
  v.forward = cam.forward();
  v.orthographic = cam.orthographic;
  if (light) {
    v.light.enabled = true;
    v.light.direction = light->direction();
    v.light.color = light->color;
    v.light.intensity = light->intensity;
    // Only a request at this point: drawCamera() switches shadows off again if no caster is left.
    v.light.shadows = light->shadows != LightShadows::None && light->shadowStrength > 0;
    v.light.shadowStrength = light->shadowStrength;
    v.ambient = light->ambientColor;
  } else {
    // Without a light the scene gets an even grey, so that it does not turn black.
    v.ambient = {0.6f, 0.6f, 0.6f, 1};
  }
  return v;
}

void RenderService::checkMaterial(const Material& m) {
  // Reached for every draw item, so the material's own check comes first and the property names
  // are walked only after it. The warning key matches the one in RenderAssets::materialFromJson().
  if (!m.firstCheckOfNames(this)) return;
  const auto& sh = m.shader();
  if (!sh || sh->placeholder) return;
  for (const auto& name : m.unknownProperties())
    world_.log().warningOnce("material-prop:" + sh->name + ":" + name,
                             "shader '" + sh->name + "' has no property '" + name + "' (kept on material '" +
                                 m.name() + "')");
}

// Expects opaqueKeys_ in gathering order, each key's `gathered` being its place there. On return
// the keys are sorted and the order is stored for this camera's next draw.
template <class Before>
void RenderService::sortOpaque(const Camera& cam, Before&& before) {
  std::vector<uint32_t>& last = lastOpaqueOrder_[&cam];
  const size_t n = opaqueKeys_.size();
  bool sorted = false;
  // Equal counts are required: only then is every stored place a valid index into the new keys. Up
  // to 16 items a full sort is cheap enough.
  if (last.size() == n && n > 16) {
    // Last frame's order (a permutation of the places), then an insertion sort that
    // gives up when the order moved too much (a changed scene): the comparison is a
    // total order, so the result is the same as a full sort's.
    opaqueScratch_.resize(n);
    for (size_t i = 0; i < n; ++i) opaqueScratch_[i] = opaqueKeys_[last[i]];
    size_t moves = 0;
    // For 1000 items, 8000 shifts are allowed before the attempt is dropped.
    const size_t budget = 8 * n;
    sorted = true;
    for (size_t i = 1; i < n && sorted; ++i) {
      OpaqueKey k = opaqueScratch_[i];
      size_t j = i;
      while (j > 0 && before(k, opaqueScratch_[j - 1])) {
        opaqueScratch_[j] = opaqueScratch_[j - 1];
        --j;
        if (++moves > budget) {
          sorted = false;
          break;
        }
      }
      opaqueScratch_[j] = k;
    }
    // After a failed attempt opaqueKeys_ is still untouched, and the full sort below starts from
    // it.
    if (sorted) opaqueKeys_.swap(opaqueScratch_);
  }
  if (!sorted) std::sort(opaqueKeys_.begin(), opaqueKeys_.end(), before);
  last.resize(n);
  // If A, B, C were gathered and sorted to C, A, B, this stores 2, 0, 1.
  for (size_t i = 0; i < n; ++i) last[i] = opaqueKeys_[i].gathered;
}

void RenderService::drawCamera(Camera& cam, const Light* light, const EyeView* eye) {
  if (!cam.node()) return;
  ViewDesc v = viewFor(cam, light);
  // The eye replaces target, viewport, matrices and position; clearing, layer mask, light and
  // projection kind still come from the camera.
  if (eye) {
    v.target = eye->target;
    v.viewport = {0, 0, eye->target ? eye->target->width() : width(), eye->target ? eye->target->height() : height()};
    v.view = eye->view;
    v.projection = eye->projection;
    v.eye = eye->eye;
    v.forward = eye->forward;
  }
  // At least 1, so that a viewport of height 0 does not divide by zero.
  const float viewHeight = static_cast<float>(std::max(v.viewport.h, 1));
  // World size of one pixel: at any distance for an orthographic camera (size 5 at 1000 pixels
  // gives 0.01), at distance 1 for a perspective one (60 degrees at 1000 pixels gives about
  // 0.00115).
  const float pixelSize = v.orthographic ? 2 * cam.orthographicSize / viewHeight
                                         : 2 * std::tan(glm::radians(cam.fieldOfView) * 0.5f) / viewHeight;
  // Done before the walk below, as it moves entries. Of 400 entries more than 164 must be empty.
  if (worthCompacting(emptyRenderers_, renderers_.size())) dropDeadRenderers();
  unsorted_.clear();
  items_.clear();
  casters_.clear();
  opaqueKeys_.clear();
  transparentKeys_.clear();
  casterBounds_.clear();
  Bounds shadowScene = kNoBounds, shadowCasters = kNoBounds;
  const Mat4 identity(1.0f);
  const RibbonView ribbonView{v.eye, v.forward, v.orthographic, pixelSize, viewHeight};
  // One item per material slot of a renderer; `casterKind`: solids, not lines.
  auto add = [&](RendererComponent& r, const Mesh& mesh, const Material* slot, const Mat4& model,
                 const Vec3& center, bool missingMesh, bool casterKind) {
    // An orthographic view has no single eye point, so depth along the view direction counts
    // instead of the straight-line distance.
    const float dist = v.orthographic ? glm::dot(center - v.eye, v.forward) : glm::length(center - v.eye);
    // NaN would break the ordering (such an item sorts as farthest); -0 equals 0.
    const float sortDist = std::isnan(dist) ? std::numeric_limits<float>::infinity() : dist + 0.0f;
    const Material& m = (!slot || missingMesh) ? *placeholder_ : *slot;
    checkMaterial(m);
    const int queue = m.renderQueue();
    // The sorting moves small keys that refer to this place, not whole items with their matrices.
    const auto index = static_cast<uint32_t>(unsorted_.size());
    if (queue >= kTransparentQueue)
      transparentKeys_.push_back({transparentOrder(queue, sortDist), index});
    else
      opaqueKeys_.push_back({queue, sortDist, m.shader().get(), &mesh, index, static_cast<uint32_t>(opaqueKeys_.size())});
    // Holds plain pointers: mesh and material must outlive the drawView() call at the end.
    unsorted_.push_back(DrawItem{&mesh, &m, model, dist, r.castShadows, r.receiveShadows});
    // Renderers that only receive shadows go on from here too, because the shadow fit needs to
    // know where shadows can fall.
    if (!v.light.shadows || !casterKind || m.transparent() || !(r.castShadows || r.receiveShadows)) return;
    const Bounds wb = transformBounds(mesh.bounds(), model);
    grow(shadowScene, wb);
    // A NaN distance fails this comparison, so such an item casts no shadow. casters_ and
    // casterBounds_ grow together and share their indices.
    if (r.castShadows && dist < kShadowDistance) {
      casters_.push_back(unsorted_.back());
      casterBounds_.push_back(wb);
      grow(shadowCasters, wb);
    }
  };
  for (RendererEntry& e : renderers_) {
    RendererComponent* r = e.component;
    if (!r) continue;
    if (!e.ref.alive()) {  // destroyed without being removed
      e.component = nullptr;
      ++emptyRenderers_;
      continue;
    }
    // Only enabled renderers on active nodes are registered (they leave on disable), so
    // the walk up the hierarchy that isActiveAndEnabled() makes is not needed here.
    Node* n = r->node();
    if (!n || !r->enabled() || !cam.cullingMask.contains(n->layer())) continue;
    if (e.batch) {
      // Ribbons are built to face the viewer and so are rebuilt for each camera; the same meshes
      // are overwritten by the next one.
      e.batch->buildRibbons(ribbonView, linePoints_);
      for (const LineBatch::Group& g : e.batch->groups()) {
        if (g.ribbon->indices.empty()) continue;
        // The ribbon's points are already in world space, hence the identity matrix.
        add(*r, *g.ribbon, g.draw.get(), identity, g.ribbon->bounds().center(), false, false);
      }
      continue;
    }
    const Mesh* mesh = nullptr;
    const Mat4* model = &identity;
    Vec3 center;
    bool missingMesh = false;
    if (e.line) {
      e.line->buildRibbon(v.eye, v.forward, v.orthographic, *e.line->ribbon(), pixelSize, linePoints_);
      mesh = e.line->ribbon().get();
      if (mesh->indices.empty()) continue;
      center = mesh->bounds().center();
    } else if (e.mesh) {
      mesh = e.mesh->drawMesh().get();
      // No mesh set means nothing to draw; a mesh that was named but not found arrives as the
      // placeholder and is drawn.
      if (!mesh) continue;
      missingMesh = assets_.isPlaceholder(*mesh);
      model = &n->worldMatrix();
      center = Vec3(*model * Vec4(mesh->bounds().center(), 1));
    } else {
      continue;
    }
    const bool casterKind = !e.line;
    auto pass = [&](const MaterialRef& slot) { add(*r, *mesh, slot.get(), *model, center, missingMesh, casterKind); };
    // The result is the number of slots passed on. With none, a single pass without a material
    // shows the mesh in magenta.
    if (r->forEachDrawMaterial(pass) == 0) {
      world_.log().warningOnce("no-material:" + n->path(), "renderer on '" + n->path() + "' has no material; drawing magenta");
      pass(nullptr);
    }
  }
  // Opaque first, by queue, then same shader and mesh side by side (so the back-end can
  // draw them as one) front to back; then transparent by queue, back to front. Ties
  // keep the order the renderers were enabled in.
  auto opaqueBefore = [](const OpaqueKey& a, const OpaqueKey& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    // std::less gives a consistent order for unrelated pointers, which the plain < operator does
    // not promise.
    const std::less<const void*> before;
    if (a.shader != b.shader) return before(a.shader, b.shader);
    if (a.mesh != b.mesh) return before(a.mesh, b.mesh);
    if (a.distance != b.distance) return a.distance < b.distance;
    // No two items share an index, so no two compare equal. sortOpaque() depends on that for its
    // two ways of sorting to agree.
    return a.index < b.index;
  };
  sortOpaque(cam, opaqueBefore);
  std::sort(transparentKeys_.begin(), transparentKeys_.end(), [](const TransparentKey& a, const TransparentKey& b) {
    return a.order != b.order ? a.order < b.order : a.index < b.index;
  });
  items_.reserve(unsorted_.size());
  // Each index is in exactly one of the two key lists, so no item is moved from twice. The casters
  // are copies made earlier.
  for (const OpaqueKey& k : opaqueKeys_) items_.push_back(std::move(unsorted_[k.index]));
  for (const TransparentKey& k : transparentKeys_) items_.push_back(std::move(unsorted_[k.index]));

  if (!casters_.empty()) {
    // The fit gets two boxes: one around casters and receivers, one around the casters alone.
    const ShadowFit fit = fitShadow({v.view, v.projection, v.eye, v.forward}, v.light.direction, shadowScene, shadowCasters);
    v.light.shadowViewProj = fit.viewProj;
    v.light.shadows = !fit.empty;
    // Casters whose shadow cannot reach the square are not drawn into it.
    size_t kept = 0;
    // Compacts in place, which works because `kept` never runs ahead of i. casterBounds_ is not
    // compacted and no longer matches casters_ afterwards.
    for (size_t i = 0; i < casters_.size(); ++i)
      if (shadowSquareHolds(fit, casterBounds_[i])) casters_[kept++] = casters_[i];
    casters_.resize(fit.empty ? 0 : kept);
    if (casters_.empty()) v.light.shadows = false;
  } else {
    v.light.shadows = false;
  }

  renderer_->drawView(v, items_, casters_);
  for (const auto& c : ui_.canvases)
    if (c.worldSpace && cam.cullingMask.contains(c.layer)) renderer_->drawWorldCanvas(v, c);
  // Comes last, when the shared lists are no longer read, so a listener may draw another camera
  // from here.
  cameraRendered.invoke(&cam);
}

// ---------------------------------------------------------------- read-back

Image RenderService::readPixels() { return renderer_->readPixels(nullptr); }

Image RenderService::readTexture(const TextureRef& target) {
  // Null means the screen to the back-end, so a missing texture is answered with an empty image
  // instead.
  if (!target) return {};
  return renderer_->readPixels(target);
}

Image RenderService::renderToImage(Camera& camera, int width, int height, std::string name) {
  TextureRef target = createRenderTarget(width, height, std::move(name));
  // The camera's own target is remembered and put back after the read, so the camera goes on
  // drawing where it did before.
  TextureRef before = camera.targetTexture();
  camera.setTargetTexture(target);
  renderCamera(camera);
  Image img = readTexture(target);
  camera.setTargetTexture(std::move(before));
  return img;
}

// `error` is written only on failure and may be null; the reason is logged either way.
bool RenderService::saveScreenshot(const std::filesystem::path& path, std::string* error) {
  std::string why;
  const bool ok = savePng(readPixels(), path, &why);
  if (!ok) {
    world_.log().warning("screenshot not saved to " + path.string() + ": " + why);
    if (error) *error = why;
  }
  return ok;
}

TextureRef RenderService::createRenderTarget(int width, int height, std::string name) {
  return Texture::makeRenderTarget(width, height, std::move(name));
}

void RenderService::blit(const TextureRef& source, const Material& material, const TextureRef& target) {
  renderer_->blit(source, material, target);
}

// A null target clears the screen, as onRender() does when no camera draws there.
void RenderService::clearTarget(const TextureRef& target, const Color& color) { renderer_->clearTarget(target, color); }

void RenderService::dumpState(nlohmann::json& out) const {
  const RenderStats& s = renderer_->stats();
  // Replaces the "render" entry as a whole and leaves the other keys of `out` alone.
  out["render"] = {{"renderer", renderer_->name()},
                   {"width", renderer_->width()},
                   {"height", renderer_->height()},
                   {"views", s.views},
                   {"drawCalls", s.drawCalls},
                   {"uiBatches", s.uiBatches}};
}

}  // namespace fp
