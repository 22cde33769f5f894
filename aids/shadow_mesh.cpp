/*
 * Tests outline points against the sun with physics raycasts and keeps a list of line handles in
 * step with the result. Init stores the references and draws once; update then redraws each frame
 * while isUpdating is set. DrawShadowLines refills the existing lines from the front, adds handles
 * when they run out and has removeLinesFrom cut the surplus.
 */
#include "aids/shadow_mesh.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "aids/batch_lookup.h"
#include "aids/shadow_object.h"
#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/render_service.h"

namespace fp {

namespace {

// Also the limit of the test: a blocker or a ground further away than this is not found.
constexpr float kRayLength = 900;
// Rays start this far off the surface: beyond the 1 cm collision margin round convex mesh
// colliders, so that they start outside their own object.
constexpr float kOffSurface = 0.03f;
// Only the length of the drawn part above the point; the shade test uses kRayLength.
constexpr float kTowardsSun = 100;

}  // namespace

void ShadowMesh::Init(ShadowObject* so, Node* light, Collider* ground) {
  shadowObject = so ? so->refAs<ShadowObject>() : Ref<ShadowObject>();
  lightPosition = light ? light->ref() : Ref<Node>();
  GroundPlane = ground ? ground->refAs<Collider>() : Ref<Collider>();
  // Lets update tell an object that has gone from one that was never set.
  initialised_ = true;
  if (so) so->SetCirclesTurning(true);
  if (light) DrawShadowLines(light->forward(), ground);
}

// Fetched on first use. removeLinesFrom and linePoints read batch_ directly, so they never create
// a batch.
LineBatch* ShadowMesh::batch() {
  if (!batch_) batch_ = lineBatchFor(*node()).refAs<LineBatch>();
  return batch_.get();
}

void ShadowMesh::DrawShadowLines(const Vec3& lightDirection, Collider* ground) {
  // The direction is logged when it changes, not on every frame that it stays.
  if (!directionLogged_ || lightDirection != loggedDirection_) {
    std::ostringstream s;
    s << "Light direction = (" << lightDirection.x << ", " << lightDirection.y << ", " << lightDirection.z << ")";
    log().info(s.str());
    directionLogged_ = true;
    loggedDirection_ = lightDirection;
  }
  World* w = world();
  auto* physics = w ? w->service<Physics>() : nullptr;
  ShadowObject* so = shadowObject.get();
  LineBatch* b = batch();
  // A zero direction cannot be normalized, so it removes the lines just as a missing object does.
  if (!physics || !so || !b || glm::length(lightDirection) <= 0) {
    removeLinesFrom(0);
    return;
  }
  const Vec3 l = glm::normalize(lightDirection);
  MaterialRef material;
  if (!mat.empty())
    if (auto* rs = w->service<RenderService>()) material = rs->assets().material(mat);
  const Mat4& toBatch = b->fromWorld();
  size_t i = 0;
  for (auto& ref : so->edgePointers) {
    Node* e = ref.get();
    if (!e) continue;
    const Vec3 p = e->position();
    const Vec3 o = p + kOffSurface * e->forward();
    if (physics->raycast({o, -l}, kRayLength, layerMask, QueryTriggers::Ignore)) continue;  // in shade
    auto hit = physics->raycast({o, l}, kRayLength, layerMask, QueryTriggers::Ignore);
    // The first thing hit must be the ground itself; another collider in between, or no ground at
    // all, means no line for this point.
    if (!hit || !ground || hit->collider != ground) continue;
    if (i == lines_.size()) {
      const LineBatch::Handle h = b->addLine(2, material);
      b->setWidth(h, LineWidth);
      b->setName(h, node()->path() + "/Shadow Line " + std::to_string(i));
      lines_.push_back(h);
    }
    const Vec3 pts[2] = {Vec3(toBatch * Vec4(p - kTowardsSun * l, 1)), Vec3(toBatch * Vec4(hit->point, 1))};
    b->setPoints(lines_[i], pts, 2);
    ++i;
  }
  // With five lines from the last frame and three points passing now, the last two go.
  removeLinesFrom(i);
}

// Removes from the back, so the remaining lines keep their index. The handles are dropped even
// when the batch is already gone.
void ShadowMesh::removeLinesFrom(size_t i) {
  LineBatch* b = batch_.get();
  while (lines_.size() > i) {
    if (b) b->removeLine(lines_.back());
    lines_.pop_back();
  }
}

std::vector<Vec3> ShadowMesh::linePoints(size_t i) const {
  const LineBatch* b = batch_.get();
  if (!b || i >= lines_.size()) return {};
  return b->worldPoints(lines_[i]);
}

void ShadowMesh::update(float) {
  // The catcher goes with its object, even when something removed the object alone.
  if (initialised_ && !shadowObject) {
    // Destroys the whole node, so nothing more may be done here in this frame.
    if (World* w = world()) w->destroy(node());
    return;
  }
  if (!isUpdating) return;
  Node* light = lightPosition.get();
  if (!light) {
    log().warningOnce("ShadowMesh.noLight." + node()->path(),
                      "shadow lines of '" + node()->path() + "': no sun light; no lines until there is one");
    removeLinesFrom(0);
    return;
  }
  if (!GroundPlane)
    log().warningOnce("ShadowMesh.noGround." + node()->path(),
                      "shadow lines of '" + node()->path() + "': no ground; no line can reach it");
  // Called without a ground as well: every point then fails the ground check, which clears the old
  // lines.
  DrawShadowLines(light->forward(), GroundPlane.get());
}

// Counterpart to the SetCirclesTurning(true) in Init; enabling the component again does not repeat
// that call.
void ShadowMesh::onDisable() {
  if (ShadowObject* so = shadowObject.get()) so->SetCirclesTurning(false);
}

void ShadowMesh::onDestroy() {
  // Before the reset, because removing the lines from the batch needs batch_.
  removeLinesFrom(0);
  batch_.reset();
}

void ShadowMesh::dumpState(nlohmann::json& out) const {
  out["isUpdating"] = isUpdating;
  out["lineCount"] = lines_.size();
  nlohmann::json lines = nlohmann::json::array();
  for (size_t i = 0; i < lines_.size(); ++i) {
    nlohmann::json pts = nlohmann::json::array();
    for (const Vec3& p : linePoints(i)) pts.push_back({p.x, p.y, p.z});
    lines.push_back(pts);
  }
  out["lines"] = lines;
  out["hasLight"] = static_cast<bool>(lightPosition);
  out["hasGround"] = static_cast<bool>(GroundPlane);
}

void registerShadowMesh(Registry& r) {
  r.add<ShadowMesh>("ShadowMesh")
      .setting("shadowObject", &ShadowMesh::shadowObject)
      .setting("layerMask", &ShadowMesh::layerMask)
      .setting("LineWidth", &ShadowMesh::LineWidth)
      .setting("GroundPlane", &ShadowMesh::GroundPlane)
      .setting("lightPosition", &ShadowMesh::lightPosition)
      .setting("isUpdating", &ShadowMesh::isUpdating)
      .setting("mat", &ShadowMesh::mat)
      .op("SetIsUpdating", &ShadowMesh::SetIsUpdating);
}

}  // namespace fp
