/*
 * Keeps a placed object's look in step with its interaction state and rebuilds its mesh when it is
 * sheared. onStart registers the object, subscribes to its events, gathers renderers and start-up
 * vertices, then builds the markers. From then on events set flags and write shader properties
 * through forEachMaterial, while colourMarkers gives the markers the matching colour. Activation
 * outranks hover: while isActivated is set, hover events update their flags but not the look, and
 * UnselectMe brings the look up to date. Shearing works from the start-up vertices, so the mesh
 * changes only once onStart has captured them.
 */
#include "objects/view_options.h"

#include <nlohmann/json.hpp>

#include "course/tags.h"
#include "course/types.h"
#include "frame/managers_lookup.h"
#include "objects/marker_geometry.h"
#include "objects/object_manager.h"
#include "objects/xr_my_grab_interactable.h"
#include "platform/core/colors.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_service.h"
#include "platform/xr/interactable.h"

namespace fp {

namespace {
constexpr const char* kSelection = "_selectionAmount";
constexpr const char* kFresnel = "_fresnelColor";
constexpr const char* kHover = "_hoverAmount";
constexpr const char* kHoverColor = "_hoverColor";
constexpr const char* kAlbedo = "_albedoColor";

// Parts whose shader has no such property (an unlit lamp on a placed camera) keep their
// look: the highlight is set only where the shader can show it.
void setColorIfChanged(Material& m, const char* name, const Color& c) {
  // declares() is asked first, so a property the shader lacks is neither read nor written. An
  // equal value is not written again.
  if (m.declares(name) && m.getColor(name) != c) m.setColor(name, c);
}
void setFloatIfChanged(Material& m, const char* name, float v) {
  if (m.declares(name) && m.getFloat(name) != v) m.setFloat(name, v);
}
}  // namespace

// May return null. Callers ask again at each use and then go without the manager's calls, falling
// back to white or leaving the markers' colour alone.
ObjectManager* ViewOptions::manager() { return fromManagers(objectManager, world()); }

void ViewOptions::resolveRenderers() {
  meshRenderers_.clear();
  for (auto* r : node()->getComponentsInChildren<MeshRenderer>(true)) meshRenderers_.push_back(r->refAs<MeshRenderer>());
  renderersResolved_ = true;
  // With no body set, the first renderer found becomes the body. Fox is left without one, so
  // unless a body is set for it, GetColor gives white and shearing does nothing.
  if (!solidMeshRenderer && geometryType != GeometryType::Fox && !meshRenderers_.empty())
    solidMeshRenderer = meshRenderers_.front();
}

const std::vector<Ref<MeshRenderer>>& ViewOptions::renderers() {
  if (!renderersResolved_) resolveRenderers();
  return meshRenderers_;
}

MaterialRef ViewOptions::solidMaterial() {
  // Called for its side effect: the first call may fill in solidMeshRenderer, which is read next.
  renderers();
  MeshRenderer* solid = solidMeshRenderer.get();
  return solid ? solid->material(0) : nullptr;
}

// Visits every material slot of every renderer that still exists; references whose renderer is
// gone and empty slots are passed over.
void ViewOptions::forEachMaterial(const auto& fn) {
  for (const auto& ref : renderers())
    if (MeshRenderer* r = ref.get())
      for (size_t i = 0, n = r->materialCount(); i < n; ++i)
        if (auto m = r->material(i)) fn(*m);
}

void ViewOptions::onStart() {
  ObjectManager* om = manager();
  if (om) om->AddObject(node());
  else log().warningOnce("ViewOptions.noManager", "ViewOptions: no object manager on the managers node");

  if (auto* events = node()->getComponent<XRBaseInteractable>()) subscribe(*events);

  // Resolved again even if renderers() already ran, and before buildMarkers adds children. The
  // list is not rebuilt later, so the markers stay out of it and get their colour through
  // colourMarkers alone.
  resolveRenderers();
  if (geometryType != GeometryType::Fox)
    if (MeshRenderer* solid = solidMeshRenderer.get()) {
      // These positions are the fixed base for every later shear. The mesh is still the shared one
      // here; CalculateNewMesh makes the copy.
      myMesh_ = solid->sharedMesh();
      defaultVertices_.clear();
      if (myMesh_)
        for (const auto& v : myMesh_->vertices) defaultVertices_.push_back(v.position);
    }

  // The markers come before the next two steps: applyUnselectedLook gives them their default
  // colour, and SetSketchObject shows or hides them together with the sketch node they hang under.
  if (createFluchtpunkte) buildMarkers();
  applyUnselectedLook();
  if (SketchObject) SetSketchObject(sketchvisible);

  // An object that may not be grabbed is neither selectable nor moved by forces: isGrabable =
  // false gives isSelectable = false and isKinematic = true.
  if (auto* grab = node()->getComponent<XRMyGrabInteractable>()) grab->isSelectable = isGrabable;
  if (auto* body = node()->getComponent<Rigidbody>()) body->isKinematic = !isGrabable;
}

// Used for the object's own interactable and for each marker's, so hovering or activating a marker
// counts as doing it to the object. The pointer handed to the handlers refers to a local of the
// lambda and is valid only during the call; handlers must not keep it.
void ViewOptions::subscribe(XRBaseInteractable& events) {
  // Events without an interactor come from the mouse or a touch.
  auto with = [this](void (ViewOptions::*fn)(const InteractorInfo*)) {
    return [this, fn](InteractionEvent e) {
      const auto i = interactionOf(e);
      (this->*fn)(i ? &*i : nullptr);
    };
  };
  // A select event changes only the look here. An activate event has two listeners: ActivateMe
  // tells the manager and leaves the look alone, and activationHighlight sets the look.
  listen(events.selectEntered, [this](InteractionEvent) { selectHighlight(); });
  listen(events.hoverEntered, with(&ViewOptions::hoverEnter));
  listen(events.hoverExited, with(&ViewOptions::hoverExit));
  listen(events.activated, with(&ViewOptions::ActivateMe));
  listen(events.activated, [this](InteractionEvent) { activationHighlight(); });
}

void ViewOptions::buildMarkers() {
  ObjectManager* om = manager();
  World* w = world();
  if (!om || !w || !om->FluchtpunktPrefab) {
    log().warningOnce("ViewOptions.noMarkerTemplate", "ViewOptions: no vanishing-point marker template; markers skipped");
    return;
  }
  Node* holder = SketchObject.get();
  if (!holder) {
    // Without a sketch node the markers still follow the object and go with it.
    log().warningOnce("ViewOptions.noSketch." + node()->path(),
                      "ViewOptions on '" + node()->path() + "': no sketch node; markers hang under the object");
    holder = node();
  }
  const Vec3 centre = node()->position();
  const Quat rot = node()->rotation();
  const auto positions = markerPositions(centre, rot, om->FluchtpunktDepth);
  for (size_t i = 0; i < positions.size(); ++i) {
    // Made in place and turned to look at the object.
    const Vec3 toObject = centre - positions[i];
    // A marker that lies exactly on the object's centre has no direction to look in, so it gets
    // the identity rotation (w first) instead of a turn built from a zero vector.
    const Quat facing = glm::length(toObject) > 0 ? lookRotation(toObject, kUp) : Quat(1, 0, 0, 0);
    Node* m = w->instantiate(*om->FluchtpunktPrefab, positions[i], facing, nullptr);
    if (!m) continue;
    m->setLocalScale(Vec3(om->Fluchtpunktsize));
    m->setParent(holder, true);
    if (auto* events = m->getComponent<XRBaseInteractable>()) {
      subscribe(*events);
      // The manager is looked up when the event comes, not captured from om above, because
      // detachManager can drop it in the meantime.
      listen(events->selectEntered, [this](InteractionEvent) {
        if (ObjectManager* o = manager()) o->AlignToFluchtpunkt();
      });
    }
    Fluchtpunkte.push_back(m->ref());
    // A marker without a renderer still adds an empty material, so FluchtpunkteMat and
    // Fluchtpunkte keep the same length and order. colourMarkers skips the empty ones.
    MaterialRef mat;
    if (auto* r = m->getComponentInChildren<RendererComponent>(true)) mat = r->material(0);
    FluchtpunkteMat.push_back(mat);
  }
}

void ViewOptions::colourMarkers(const Color& c) {
  for (auto& m : FluchtpunkteMat)
    if (m) setColorIfChanged(*m, kAlbedo, c);
}

void ViewOptions::applyUnselectedLook() {
  materialActive = false;
  forEachMaterial([](Material& m) { setFloatIfChanged(m, kSelection, 0); });
  if (ObjectManager* om = manager()) colourMarkers(om->FluchtpunktColorDefault);
}

void ViewOptions::selectHighlight() {
  isSelected = true;
  ObjectManager* om = manager();
  const Color c = om ? om->selectColor : colors::white;
  forEachMaterial([&](Material& m) {
    setFloatIfChanged(m, kSelection, 1);
    setColorIfChanged(m, kFresnel, c);
  });
  if (om) colourMarkers(om->FluchtpunktColorSelected);
}

// Writes the same two properties as selectHighlight, so whichever runs later decides the colour.
// The difference that lasts is isActivated, which holds back hover looks until UnselectMe clears
// it.
void ViewOptions::activationHighlight() {
  isActivated = true;
  ObjectManager* om = manager();
  const Color c = om ? om->activateColor : colors::white;
  forEachMaterial([&](Material& m) {
    setFloatIfChanged(m, kSelection, 1);
    setColorIfChanged(m, kFresnel, c);
  });
  if (om) colourMarkers(om->FluchtpunktColorSelected);
}

void ViewOptions::UnselectMe() {
  isActivated = false;
  // Hover changes were held back while isActivated was set, so the hover amount may be out of
  // date. It is set anew here: 1 with a tagged hand still over the object, otherwise 0.
  const float hover = (leftHandHover_ || rightHandHover_) ? 1.0f : 0.0f;
  forEachMaterial([&](Material& m) {
    setFloatIfChanged(m, kSelection, 0);
    setFloatIfChanged(m, kHover, hover);
  });
  if (ObjectManager* om = manager()) colourMarkers(om->FluchtpunktColorDefault);
}

// Each source has its own flag, so one leaving does not cancel another. An interactor whose node
// is gone, or that carries neither hand tag, changes no flag.
void ViewOptions::setHoverFlag(const InteractorInfo* e, bool value) {
  if (!e) {
    mouseHover_ = value;
    return;
  }
  Node* n = e->interactor.get();
  if (!n) return;
  if (n->compareTag(tags::Left)) leftHandHover_ = value;
  else if (n->compareTag(tags::Right)) rightHandHover_ = value;
}

void ViewOptions::hoverEnter(const InteractorInfo* e) {
  ObjectManager* om = manager();
  if (om) om->EnableGrabMode(false);
  // The grab mode and the flag are updated before the early return, so both follow the pointer
  // even while the object is activated and UnselectMe later finds current hand flags.
  setHoverFlag(e, true);
  if (isActivated || !(leftHandHover_ || rightHandHover_ || mouseHover_)) return;
  const Color c = om ? om->hoverColor : colors::white;
  forEachMaterial([&](Material& m) {
    setFloatIfChanged(m, kHover, 1);
    setColorIfChanged(m, kHoverColor, c);
  });
  if (om) colourMarkers(om->FluchtpunktColorHover);
}

void ViewOptions::hoverExit(const InteractorInfo* e) {
  ObjectManager* om = manager();
  if (om) om->EnableGrabMode(true);
  setHoverFlag(e, false);
  // The hover look goes only when the last source has left. With the left hand and the mouse both
  // over the object, the hand leaving clears leftHandHover_, but mouseHover_ is still true and the
  // look stays.
  if (isActivated || leftHandHover_ || rightHandHover_ || mouseHover_) return;
  const Color c = om ? om->hoverColor : colors::white;
  forEachMaterial([&](Material& m) {
    setFloatIfChanged(m, kHover, 0);
    setColorIfChanged(m, kHoverColor, c);
  });
  if (om) colourMarkers(om->FluchtpunktColorDefault);
}

void ViewOptions::SelectMe(const InteractorInfo* e) {
  selectHighlight();
  if (ObjectManager* om = manager()) om->SelectObject(node(), e);
}

void ViewOptions::ActivateMe(const InteractorInfo* e) {
  if (ObjectManager* om = manager()) om->SelectObject(node(), e);
}

void ViewOptions::SetColor(Color col) {
  color_ = col;
  forEachMaterial([&](Material& m) { setColorIfChanged(m, kAlbedo, col); });
}

Color ViewOptions::GetColor() {
  auto m = solidMaterial();
  return m ? m->getColor(kAlbedo) : colors::white;
}

void ViewOptions::SetDepth(float from, float to, float DepthStrength, Color depthColor) {
  forEachMaterial([&](Material& m) {
    setFloatIfChanged(m, "depthFrom", from);
    setFloatIfChanged(m, "depthTo", to);
    setFloatIfChanged(m, "_depthStrength", DepthStrength);
    setColorIfChanged(m, "_depthColor", depthColor);
  });
}

// Only slot 0 of each renderer is replaced; further slots keep their materials. A null material
// leaves everything as it is.
void ViewOptions::SetMaterial(MaterialRef mat) {
  if (!mat) return;
  for (const auto& ref : renderers())
    if (MeshRenderer* r = ref.get()) r->setMaterial(mat, 0);
  // Written to the given material itself, so the value shows wherever else that material is drawn.
  mat->setFloat(kSelection, 1);
}

void ViewOptions::SetSketchObject(bool isActive) {
  // Remembered even without a sketch node, so the flag tells what was asked for.
  sketchvisible = isActive;
  if (Node* s = SketchObject.get()) s->setActive(isActive);
}

void ViewOptions::ChangeFluchtpunkteColor(Color newCol) { colourMarkers(newCol); }

// newSize is a factor on the base size, not on the current scale, so repeated calls do not build
// up: with the fallback base of 30, 0.5 gives 15 however often it is called.
void ViewOptions::ChangeFluchtpunkteSize(float newSize) {
  ObjectManager* om = manager();
  const float base = om ? om->Fluchtpunktsize : 30.0f;
  for (auto& m : Fluchtpunkte)
    if (Node* n = m.get()) n->setLocalScale(Vec3(base * newSize));
}

void ViewOptions::SetShadowCatcher(Ref<Node> n) {
  shadowCatcher = std::move(n);
  showShadowCatcher = true;
  OnShadowShown.invoke(true);
}

void ViewOptions::DestroyShadowCatcher() {
  if (Node* n = shadowCatcher.get())
    if (World* w = world()) w->destroy(n);
  // Read before the flag is cleared, so a second call sends no event. The event goes out last,
  // when listeners already find the reference empty and the flag false.
  const bool wasShown = showShadowCatcher;
  shadowCatcher.reset();
  showShadowCatcher = false;
  if (wasShown) OnShadowShown.invoke(false);
}

void ViewOptions::SetXOffset(Vec3 o) {
  // MeshShear does the adding on a temporary built from all three offsets. Only this axis's result
  // is copied back, so the other two stay as they were; SetYOffset and SetZOffset work the same
  // way.
  MeshShear s{xAxisOffset, yAxisOffset, zAxisOffset};
  s.addX(o);
  xAxisOffset = s.xAxisOffset;
  CalculateNewMesh();
}

void ViewOptions::SetYOffset(Vec3 o) {
  MeshShear s{xAxisOffset, yAxisOffset, zAxisOffset};
  s.addY(o);
  yAxisOffset = s.yAxisOffset;
  CalculateNewMesh();
}

void ViewOptions::SetZOffset(Vec3 o) {
  MeshShear s{xAxisOffset, yAxisOffset, zAxisOffset};
  s.addZ(o);
  zAxisOffset = s.zAxisOffset;
  CalculateNewMesh();
}

void ViewOptions::CalculateNewMesh() {
  // Figures without one mesh of their own (Fox) have nothing to shear.
  MeshRenderer* solid = solidMeshRenderer.get();
  // The equal vertex counts are what make indexing defaultVertices_ in the loop below valid.
  // Before onStart there is no mesh, so a call then only leaves the new offset stored.
  if (!myMesh_ || !solid || defaultVertices_.size() != myMesh_->vertices.size()) return;
  if (!ownMesh_) {
    // The object's own copy, so shearing never changes other objects of its kind.
    auto copy = std::make_shared<Mesh>(*myMesh_);
    // myMesh_ and the renderer must both point at the copy, or the positions written below would
    // not be the ones drawn. ownMesh_ keeps later shears on this same copy.
    myMesh_ = copy;
    solid->setMesh(copy);
    ownMesh_ = true;
  }
  const MeshShear shear{xAxisOffset, yAxisOffset, zAxisOffset};
  auto& verts = myMesh_->vertices;
  // The offsets are totals, so each rebuild starts from the start-up positions; starting from the
  // current ones would apply earlier shears a second time.
  for (size_t i = 0; i < verts.size(); ++i) verts[i].position = shear.apply(defaultVertices_[i]);
  myMesh_->touch();
  // A mesh collider on the object's node takes the sheared mesh too.
  if (solid->node() == node())
    if (auto* collider = node()->getComponent<MeshCollider>()) collider->refreshShape();
}

Vec3 ViewOptions::TransformPointUnscaled(const Node& n, const Vec3& position) {
  return transformPointUnscaled(n.position(), n.rotation(), position);
}

void ViewOptions::dumpState(nlohmann::json& out) const {
  out["geometryType"] = static_cast<int>(geometryType);
  out["isActivated"] = isActivated;
  out["isSelected"] = isSelected;
  out["isGrabable"] = isGrabable;
  out["sketchvisible"] = sketchvisible;
  out["markers"] = Fluchtpunkte.size();
  // What the solid renderer draws with, and whether that is its own material instance: a
  // colour must show there and nowhere else.
  if (MeshRenderer* solid = solidMeshRenderer.get()) {
    // Only the first material that is not null is reported; null ones before it do not use up the
    // flag. Without any, the colour key is left out.
    bool first = true;
    solid->forEachDrawMaterial([&](const MaterialRef& m) {
      if (!first || !m) return;
      first = false;
      const Color c = m->getColor(kAlbedo);
      out[kAlbedo] = {c.r, c.g, c.b, c.a};
    });
    out["ownMaterial"] = solid->hasOwnMaterial(0);
  }
}

// Operations called by name carry no interactor, so SelectMe and ActivateMe are wrapped to pass
// null, the same as for a mouse or touch.
void registerViewOptions(Registry& r) {
  r.add<ViewOptions>("ViewOptions")
      .setting("solidMeshRenderer", &ViewOptions::solidMeshRenderer)
      .setting("geometryType", &ViewOptions::geometryType)
      .setting("objectManager", &ViewOptions::objectManager)
      .setting("isSelected", &ViewOptions::isSelected)
      .setting("isGrabable", &ViewOptions::isGrabable)
      .setting("materialActive", &ViewOptions::materialActive)
      .setting("SketchObject", &ViewOptions::SketchObject)
      .setting("sketchvisible", &ViewOptions::sketchvisible)
      .setting("createFluchtpunkte", &ViewOptions::createFluchtpunkte)
      .setting("isActivated", &ViewOptions::isActivated)
      .setting("xAxisOffset", &ViewOptions::xAxisOffset)
      .setting("yAxisOffset", &ViewOptions::yAxisOffset)
      .setting("zAxisOffset", &ViewOptions::zAxisOffset)
      .setting("showShadowCatcher", &ViewOptions::showShadowCatcher)
      .setting("shadowCatcher", &ViewOptions::shadowCatcher)
      .setting("OnShadowShown", &ViewOptions::OnShadowShown)
      .op("SetColor", &ViewOptions::SetColor)
      .op("SetDepth", &ViewOptions::SetDepth)
      .op("SetSketchObject", &ViewOptions::SetSketchObject)
      .opFn("SelectMe", [](ViewOptions& v) { v.SelectMe(nullptr); })
      .opFn("ActivateMe", [](ViewOptions& v) { v.ActivateMe(nullptr); })
      .op("UnselectMe", &ViewOptions::UnselectMe)
      .op("ChangeFluchtpunkteColor", &ViewOptions::ChangeFluchtpunkteColor)
      .op("ChangeFluchtpunkteSize", &ViewOptions::ChangeFluchtpunkteSize)
      .op("SetShadowCatcher", &ViewOptions::SetShadowCatcher)
      .op("DestroyShadowCatcher", &ViewOptions::DestroyShadowCatcher)
      .op("SetXOffset", &ViewOptions::SetXOffset)
      .op("SetYOffset", &ViewOptions::SetYOffset)
      .op("SetZOffset", &ViewOptions::SetZOffset)
      .op("CalculateNewMesh", &ViewOptions::CalculateNewMesh)
      .opFn("SetMaterial", [](ViewOptions& v, AssetRef m) {
        // The operation receives an asset reference, which the render service turns into a
        // material. Without a world or that service nothing happens, and a null material is turned
        // away by SetMaterial itself.
        World* w = v.world();
        auto* rs = w ? w->service<RenderService>() : nullptr;
        if (rs) v.SetMaterial(rs->assets().material(m));
      });
}

}  // namespace fp
