#include "aids/add_cross.h"

#include "aids/batch_lookup.h"
#include "aids/cross.h"
#include "aids/perspective_geometry.h"
#include "aids/viewer_lookup.h"
#include "frame/main_settings.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace fp {

void AddCross::onEnable() {
  World* w = world();
  if (!w) return;
  if (!SpectatorCam)
    if (Node* cam = activeCameraNode(*w)) SpectatorCam = cam->ref();
  build();
}

void AddCross::onDisable() { clear(); }

void AddCross::clear() {
  if (World* w = world())
    for (auto& c : Crosses)
      if (Node* n = c.get()) w->destroy(n);
  Crosses.clear();
}

void AddCross::build() {
  World* w = world();
  MeshRenderer* solid = meshFilter ? meshFilter.get() : node()->getComponent<MeshRenderer>();
  if (!solid) {
    log().warningOnce("AddCross.noMesh." + node()->path(), "AddCross on '" + node()->path() + "': no mesh to put crosses on");
    return;
  }
  if (!CrossPrefab) {
    log().warningOnce("AddCross.noPrefab." + node()->path(), "AddCross on '" + node()->path() + "': no cross template");
    return;
  }
  const MeshRef mesh = solid->sharedMesh();
  vertices_.clear();
  if (mesh) {
    vertices_.reserve(mesh->vertices.size());
    for (const auto& v : mesh->vertices) vertices_.push_back(v.position);
  }
  // Corners relative to this node: the solid may sit on a child.
  const bool sameNode = solid->node() == node();
  const Mat4 toHere = sameNode ? Mat4(1.0f) : node()->worldToLocalMatrix() * solid->node()->worldMatrix();
  std::vector<Vec3> corners = distinctPositions(vertices_);
  const Vec3 parentScale = node()->lossyScale();
  MainSettings* settings = managersSettings(*w);
  // Before the first cross: its lines look for this batch when it is enabled.
  LineBatch& batch = lineBatchFor(*node());
  for (Vec3 p : corners) {
    if (!sameNode) p = Vec3(toHere * Vec4(p, 1));
    Node* c = w->instantiate(*CrossPrefab, node());
    if (!c) continue;
    // Keep the template's world scale under a scaled solid; lines run along its axes.
    const Vec3 s = c->localScale();
    c->setLocalScale(Vec3(parentScale.x != 0 ? s.x / parentScale.x : s.x, parentScale.y != 0 ? s.y / parentScale.y : s.y,
                          parentScale.z != 0 ? s.z / parentScale.z : s.z));
    c->setLocalPosition(p);
    c->setLocalRotation(Quat(1, 0, 0, 0));
    if (auto* cross = c->getComponent<Cross>()) {
      cross->SpectatorCam = SpectatorCam;
      cross->useBatch(&batch);
      cross->useSettings(settings);
      cross->SetLinesValue(LineWidthMultiplier, lineColor);
      cross->UpdateLines();
    }
    Crosses.push_back(c->ref());
  }
}

void registerAddCross(Registry& r) {
  r.add<AddCross>("AddCross")
      .setting("CrossPrefab", &AddCross::CrossPrefab)
      .setting("meshFilter", &AddCross::meshFilter)
      .setting("SpectatorCam", &AddCross::SpectatorCam)
      .setting("LineWidthMultiplier", &AddCross::LineWidthMultiplier)
      .setting("lineColor", &AddCross::lineColor);
}

}  // namespace fp
