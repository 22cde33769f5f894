// ViewOptions: the scene-object component every placed object carries.
//
// It registers the object with the object manager when it starts, shows the object's
// state through properties of its renderers' own material instances (selected,
// activated, hovered, colour, depth colouring), builds and colours the object's six
// vanishing-point markers (FluchtpunktDepth out along its rotated axes, under its sketch
// node), shows and hides the sketch node, keeps the shadow catcher node, and shears the
// object's mesh along its axes.
//
// Ownership: the markers hang under the sketch node (or, without one, under the object)
// and go with the object; the object's own mesh copy is made on the first shear. The
// object manager is referenced, not owned. Main thread only.
#pragma once

#include <array>
#include <vector>

#include "course/types.h"
#include "objects/interaction.h"
#include "objects/mesh_shear.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace fp {

class MeshRenderer;
class ObjectManager;
class XRBaseInteractable;
class Registry;

class ViewOptions : public Component {
 public:
  // ---- settings and state
  Ref<MeshRenderer> solidMeshRenderer;  // the body; found when it starts when unset
  GeometryType geometryType = GeometryType::Sphere;
  Ref<ObjectManager> objectManager;  // the managers node's when unset
  bool isSelected = false;           // set with the select highlight; never cleared
  bool isGrabable = true;
  bool materialActive = false;
  Ref<Node> SketchObject;  // holds the perspective lines and markers
  bool sketchvisible = false;
  bool createFluchtpunkte = true;
  bool isActivated = false;
  Vec3 xAxisOffset{0, 0, 0}, yAxisOffset{0, 0, 0}, zAxisOffset{0, 0, 0};
  bool showShadowCatcher = false;
  Ref<Node> shadowCatcher;
  // Told true when a shadow catcher is kept, false when it is removed: a lesson's task
  // hears the learner switch the object's shadow lines on and off.
  Event<bool> OnShadowShown;

  // ---- looks
  void SetColor(Color col);
  // "_albedoColor" of the solid renderer's material; white without one.
  Color GetColor();
  void SetDepth(float from, float to, float DepthStrength, Color depthColor);
  // Every renderer draws `mat` (shared, as given), with "_selectionAmount" = 1.
  void SetMaterial(MaterialRef mat);
  void SetSketchObject(bool isActive);
  // The select highlight, then the object manager's activation (interactor or none).
  void SelectMe(const InteractorInfo* e);
  void ActivateMe(const InteractorInfo* e);
  void UnselectMe();
  void ChangeFluchtpunkteColor(Color newCol);
  void ChangeFluchtpunkteSize(float newSize);

  // ---- shadow catcher
  void SetShadowCatcher(Ref<Node> n);
  void DestroyShadowCatcher();

  // ---- shear (each adds to one axis's offset and rebuilds the mesh)
  void SetXOffset(Vec3 newoffset);
  void SetYOffset(Vec3 newoffset);
  void SetZOffset(Vec3 newoffset);
  // Rebuilds the mesh from its start-up vertices and the shear; nothing for a figure
  // without a single mesh of its own.
  void CalculateNewMesh();

  static Vec3 TransformPointUnscaled(const Node& n, const Vec3& position);
  void Group(const std::vector<Ref<Node>>&) {}  // a hook with no effect by design

  // ---- for the object manager and tests
  const std::vector<Ref<MeshRenderer>>& renderers();
  // The solid renderer's own material instance, nullptr without one.
  MaterialRef solidMaterial();
  const std::vector<Ref<Node>>& markers() const { return Fluchtpunkte; }
  const std::vector<MaterialRef>& markerMaterials() const { return FluchtpunkteMat; }
  bool leftHandHover() const { return leftHandHover_; }
  bool rightHandHover() const { return rightHandHover_; }
  bool mouseHover() const { return mouseHover_; }
  const std::vector<Vec3>& defaultVertices() const { return defaultVertices_; }
  // Forgets the object manager (it is going away).
  void detachManager() { objectManager.reset(); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  void resolveRenderers();
  void subscribe(XRBaseInteractable& events);
  void buildMarkers();
  void forEachMaterial(const auto& fn);
  void colourMarkers(const Color& c);
  void applyUnselectedLook();
  void selectHighlight();
  void activationHighlight();
  void hoverEnter(const InteractorInfo* e);
  void hoverExit(const InteractorInfo* e);
  void setHoverFlag(const InteractorInfo* e, bool value);
  ObjectManager* manager();

  std::vector<Ref<MeshRenderer>> meshRenderers_;
  bool renderersResolved_ = false;
  std::vector<Ref<Node>> Fluchtpunkte;
  std::vector<MaterialRef> FluchtpunkteMat;
  Color color_{0, 0, 0, 0};
  MeshRef myMesh_;
  bool ownMesh_ = false;
  std::vector<Vec3> defaultVertices_;
  bool leftHandHover_ = false, rightHandHover_ = false, mouseHover_ = false;
};

void registerViewOptions(Registry& r);

}  // namespace fp
