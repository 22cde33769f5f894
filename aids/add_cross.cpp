/*
 * Places a cross instance on each distinct corner of a mesh and runs the updates of those crosses
 * from one place. build, called on enable, creates the instances and a shared CrossDrive whose
 * tick calls drive; clear, called on disable, destroys them and cuts that link. drive passes the
 * viewer and eye position on through the CrossDrive, lets the crosses follow the viewer, and
 * records whether their lines were all left pending. While that record holds, stillOutOfSight lets
 * later calls return before the loop.
 */
#include "aids/add_cross.h"

#include <algorithm>

#include "aids/batch_lookup.h"
#include "aids/cross.h"
#include "aids/perspective_geometry.h"
#include "frame/viewer_lookup.h"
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
  driven_.clear();
  // tick captures this, and the crosses were handed the same CrossDrive, which may therefore
  // outlive the reset below. Emptying tick first stops a late call from reaching this component.
  if (drive_) drive_->tick = nullptr;
  drive_.reset();
  allOutOfSight_ = false;
}

// By the triangle inequality, the eye's distance to this node less reach_ is a lower bound on its
// distance to the crosses. With the eye 30 away and reach_ 2, the nearest cross is at least 28
// away, and 784 is compared with the squared limit. The d > 0 test matters because squaring would
// turn an eye well inside the reach into a large distance.
bool AddCross::stillOutOfSight(const Vec3& eye, float alpha) const {
  if (!allOutOfSight_ || drive_->recheck || alpha != seenAlpha_ || node()->transformVersion() != seenVersion_)
    return false;
  const float limit2 = Cross::faintDistance2(alpha);
  if (limit2 <= 0) return false;
  const float d = glm::length(eye - node()->position()) - reach_;
  return d > 0 && d * d > limit2;
}

void AddCross::drive() {
  if (!drive_ || driven_.empty()) return;
  Node* viewer = SpectatorCam.get();
  const Vec3 eye = viewer ? viewer->position() : Vec3(0);
  drive_->viewer = viewer;
  drive_->eye = eye;
  const MainSettings* s = settings_.get();
  const float alpha = s ? s->perspectiveLinesColor.a : 0.8f;
  if (stillOutOfSight(eye, alpha)) return;
  // Cleared before the crosses run, so a recheck asked for during the loop survives until the next
  // call.
  drive_->recheck = false;
  bool allPending = true;
  float reach = 0;
  const Vec3 here = node()->position();
  for (auto& ref : driven_) {
    Cross* c = ref.get();
    if (!c || !c->liveAndEnabled() || !c->started()) {
      allPending = false;  // not ours to follow this frame; look again next frame
      continue;
    }
    if (c->UpdateNearClipping) c->followViewer();
    // Only lines that fade and follow this same viewer can be judged from here.
    allPending = allPending && c->linesPending() && c->UpdateNearClipping && c->makeLinesTransparentWithDistance &&
                 c->SpectatorCam.get() == viewer;
    // Measured from this node's position, the same point stillOutOfSight measures from. A skipped
    // cross adds nothing here, but it has already made allPending false, so the short reach is not
    // relied on.
    reach = std::max(reach, glm::length(Vec3(c->node()->worldMatrix()[3]) - here));
  }
  allOutOfSight_ = allPending;
  seenVersion_ = node()->transformVersion();
  seenAlpha_ = alpha;
  reach_ = reach;
}

// Expects the lists to be empty, as clear leaves them. When the mesh renderer or template is
// missing it returns before drive_ exists, and drive then has nothing to do.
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
  // Mesh positions are in the solid's space while the crosses become children of this node, so
  // corners pass through world space when the two differ. vertices_ itself stays in the solid's
  // space.
  const Mat4 toHere = sameNode ? Mat4(1.0f) : node()->worldToLocalMatrix() * solid->node()->worldMatrix();
  std::vector<Vec3> corners = distinctPositions(vertices_);
  const Vec3 parentScale = node()->lossyScale();
  MainSettings* settings = managersSettings(*w);
  settings_ = settings ? settings->refAs<MainSettings>() : Ref<MainSettings>();
  drive_ = std::make_shared<CrossDrive>();
  drive_->tick = [this] { drive(); };
  // Before the first cross: its lines look for this batch when it is enabled.
  LineBatch& batch = lineBatchFor(*node());
  for (Vec3 p : corners) {
    if (!sameNode) p = Vec3(toHere * Vec4(p, 1));
    Node* c = w->instantiate(*CrossPrefab, node());
    if (!c) continue;
    // Keep the template's world scale under a scaled solid; lines run along its axes.
    const Vec3 s = c->localScale();
    // Dividing by the parent's scale cancels it: a template scale of 1 under a parent scaled by 2
    // becomes 0.5 locally and 1 in the world. An axis with zero scale keeps the template's value,
    // which avoids a division by zero.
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
      cross->driveBy(drive_);
      // The first instance that has a Cross component becomes leader.
      if (!drive_->leader) drive_->leader = cross;
      driven_.push_back(cross->refAs<Cross>());
    }
    // Instances without a Cross component are listed too, so that clear destroys them as well.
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
