/*
 * Paints on the pictures its ray hits while the trigger is held. UseTool only arms the stroke;
 * each update casts the ray and passes the hit to paint, which either picks a colour from the
 * palette or paints a picture. GPUDrawing chooses between copying stamps into an image in memory
 * and blitting through a material into a render target. Both ways need the stamp texture that
 * SetColor builds. The in-memory way joins successive hits through lastFramePos, which starts
 * afresh after firstDot or a change of picture.
 */
#include "tools/draw_2d_tool.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "course/layers.h"
#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/raycast_hit.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_service.h"
#include "platform/render/renderer_component.h"
#include "tools/brush_stamp.h"
#include "tools/palette_tool.h"
#include "tools/texture_pick.h"
#include "tools/tool_handler.h"

namespace fp {

namespace {

// Puts `t` where the material keeps its main texture ("_MainTex", else "_mainTexture").
void setMainTexture(Material& m, TextureRef t) {
  // The property that already holds a texture is the one in use; with "_MainTex" empty the texture
  // goes to "_mainTexture".
  if (m.getTexture("_MainTex")) m.setTexture("_MainTex", std::move(t));
  else m.setTexture("_mainTexture", std::move(t));
}

}  // namespace

void Draw2DTool::onStart() {
  startPointing();
  if (LineRenderer* line = lineRenderer.get()) {
    const Node* from = pivot();
    line->setPosition(0, from->position());
    // Gives the line a starting shape 10 units long, but keeps it hidden until the tool is used.
    line->setPosition(1, from->position() + from->forward() * 10.0f);
    line->setEnabled(false);
  }
  SetColor(color);  // the render-target path stamps with it too
  // The rest prepares the render target and its material, which painting in memory does not use.
  if (!GPUDrawing) return;
  renderTexture_ = Texture::makeRenderTarget(kTargetSize, kTargetSize, node()->name() + " drawing");
  RenderService* render = world() ? world()->service<RenderService>() : nullptr;
  if (!render) {
    log().warning("Draw2DTool on '" + node()->path() + "': no renderer; it paints nothing on the graphics card");
    return;
  }
  MaterialRef shared = render->assets().material(mat.empty() ? std::string_view("Paint") : std::string_view(mat.name));
  // A clone, because each stroke writes its own brush, colour and offset into the material and the
  // shared one must not change with them.
  drawMaterial_ = shared->clone(shared->name() + " (" + node()->name() + ")");
  drawMaterial_->setTexture("_mainTexture", renderTexture_);
}

void Draw2DTool::SetColor(Color c) {
  color = c;
  // The size is read here, so a changed brushSize takes effect with the next SetColor. Zero or
  // less gives a one-pixel stamp.
  const int size = std::max(brushSize, 1);
  // One level: the stamp is copied pixel for pixel and never drawn minified.
  inTex_ = std::make_shared<Texture>(Image(size, size, c), "brush stamp");
}

void Draw2DTool::SetOffHandValues() {
  PaletteTool* p = paletteInOtherHand(rigManager, toolHandler.get(), world());
  if (!p) {
    log().warning("Draw2DTool: no palette in the other hand; the brush paints with its own colour only");
    return;
  }
  paletteTool = p->refAs<PaletteTool>();
  // Empties the event's listener list first, so running this again does not stack a second
  // subscription of the brush.
  p->ColorChanged.removeAllListeners();
  own(p->ColorChanged.subscribe([this](Color c) { SetColor(c); }));
}

void Draw2DTool::UseTool() {
  drawingActive = true;
  // Nothing is painted yet; the next update that hits a picture starts the stroke at that point,
  // not at the end of the previous one.
  firstDot = true;
}

void Draw2DTool::StopUsingTool() {
  // Passing no hit clears the ray display, which update no longer refreshes once drawingActive is
  // false.
  showRay(std::nullopt);
  drawingActive = false;
}

void Draw2DTool::update(float /*dt*/) {
  if (!drawingActive) return;
  const auto hit = castAndShow();
  if (hit && hit->node) paint(*hit);
}

void Draw2DTool::paint(const RaycastHit& hit) {
  Node& n = *hit.node;
  if (n.layer() == layers::Palette) {
    PaletteTool* p = paletteTool.get();
    // A palette that is being removed may still be hit by the ray; it no longer sets the colour.
    if (!p || p->gone()) return;
    log().info("Palette Hit!");
    SetColor(p->PaletteHit(hit));
    return;
  }
  if (n.layer() != layers::Pictures) return;
  // Painting needs a material to change and a texture coordinate to aim at, and accepts the
  // coordinate only from a mesh collider.
  auto* renderer = n.getComponent<RendererComponent>();
  if (!renderer || renderer->materialCount() == 0 || !hit.hasTextureCoord || !dynamic_cast<MeshCollider*>(hit.collider))
    return;
  MaterialRef picture = renderer->material(0);
  if (!picture) return;
  if (GPUDrawing) paintOnTarget(*picture, hit);
  else paintPixels(*picture, hit);
}

bool Draw2DTool::madeHere(const TextureRef& t) const {
  // The list holds weak references, so it does not keep a picture alive. An expired entry locks to
  // null and cannot match, because the caller has already ruled out a null texture.
  return std::any_of(copies_.begin(), copies_.end(), [&](const auto& w) { return w.lock() == t; });
}

TextureRef Draw2DTool::writablePicture(Material& picture) {
  TextureRef t = mainTexture(picture);
  // Only a texture with pixels in memory can be edited this way; a render target or an empty image
  // is refused and the stroke does nothing.
  if (!t || t->isRenderTarget() || t->image().empty()) return nullptr;
  // A copy made earlier by this tool is painted on directly; without this check every frame of a
  // stroke would copy the whole picture again.
  if (madeHere(t)) return t;
  // Picture files are shared by everything that shows them: paint a copy of our own.
  auto copy = std::make_shared<Texture>(t->image(), t->name() + " (painted)");
  // Forgets copies that no longer exist, which keeps the list from growing with each picture
  // painted.
  std::erase_if(copies_, [](const auto& w) { return w.expired(); });
  copies_.push_back(copy);
  setMainTexture(picture, copy);
  return copy;
}

void Draw2DTool::paintPixels(Material& picture, const RaycastHit& hit) {
  TextureRef t = writablePicture(picture);
  if (!t || !inTex_) return;
  const int w = t->width(), h = t->height();
  // Texture coordinates become pixels: (0.5, 0.25) on a 1024 x 512 picture is (512, 128), with y
  // counted from the bottom.
  const Vec2 c(hit.textureCoord.x * static_cast<float>(w), hit.textureCoord.y * static_cast<float>(h));
  // A stroke that moves onto another picture starts afresh there.
  if (firstDot || lastPicture_.lock() != t) {
    // With start and end equal, stampCentres returns exactly one centre, so a short click leaves
    // one dot.
    lastFramePos = c;
    firstDot = false;
    lastPicture_ = t;
  }
  Image& img = t->editImage();
  // The end point itself is not stamped. A brush of 10 moved 25 pixels gives 2 * floor(2.5) = 4
  // stamps, at 0, 6.25, 12.5 and 18.75; the next frame begins at 25.
  for (const Vec2& centre : stampCentres(lastFramePos, c, inTex_->width(), w, h)) writeStamp(img, inTex_->image(), centre);
  lastFramePos = c;
}

void Draw2DTool::paintOnTarget(Material& picture, const RaycastHit& hit) {
  RenderService* render = world() ? world()->service<RenderService>() : nullptr;
  if (!render || !drawMaterial_ || !renderTexture_ || !inTex_) return;
  TextureRef current = mainTexture(picture);
  // A picture that already shows a render target goes on using it, so earlier strokes stay;
  // otherwise this tool's own target takes its place.
  TextureRef target = current && current->isRenderTarget() ? current : renderTexture_;
  if (target != current) {
    // The drawing goes on over the picture as it was.
    if (current && !current->image().empty()) render->blit(current, Material(nullptr, "copy"), target);
    setMainTexture(picture, target);
  }
  TextureRef brush = Brush.empty() ? inTex_ : render->assets().texture(Brush.name);
  const float w = static_cast<float>(target->width()), h = static_cast<float>(target->height());
  drawMaterial_->setTexture("_brush", brush);
  drawMaterial_->setTexture("_mainTexture", target);
  drawMaterial_->setColor("_albedoColor", color);
  log().info("Paint!");
  drawMaterial_->setVector("_offset", Vec4(hit.textureCoord.x, hit.textureCoord.y, 0, 0));
  // The aspect ratio is worked into both axes. For a 1024 x 512 target and LineSize 0.1 the scale
  // is (0.2, 0.05); for a square target both are LineSize.
  drawMaterial_->setVector("_scale", Vec4(w / h * LineSize, h / w * LineSize, 0, 0));
  render->blit(inTex_, *drawMaterial_, target);
}

void Draw2DTool::dumpState(nlohmann::json& out) const {
  PointingTool::dumpState(out);
  out["drawingActive"] = drawingActive;
  out["GPUDrawing"] = GPUDrawing;
  out["palette"] = paletteTool.get() != nullptr;
}

void registerDraw2DTool(Registry& r) {
  r.add<Draw2DTool, DigitalTool>("Draw2DTool")
      .setting<LayerMask>("layerMask", &Draw2DTool::objectsLayerMask)
      .setting<Ref<Node>>("HitReticle", &Draw2DTool::HitReticle)
      .setting<Ref<LineRenderer>>("lineRenderer", &Draw2DTool::lineRenderer)
      .setting<Ref<RigManager>>("rigManager", &Draw2DTool::rigManager)
      .setting("mat", &Draw2DTool::mat)
      .setting("Brush", &Draw2DTool::Brush)
      .setting("brushSize", &Draw2DTool::brushSize)
      .setting("paletteTool", &Draw2DTool::paletteTool)
      .setting<Color>("color", &Draw2DTool::color)
      .setting("LineSize", &Draw2DTool::LineSize)
      .setting("GPUDrawing", &Draw2DTool::GPUDrawing)
      .op("SetColor", &Draw2DTool::SetColor)
      .op("SetDrawObject", &Draw2DTool::SetDrawObject);
}

}  // namespace fp
