/*
 * Lets the mouse hold and use a tool. Button callbacks lead to PointerButton and PutAway, while
 * both per-frame updates narrow the scene pointer and place the tool on the mouse ray. A press
 * that is accepted sets inUse_, and only then does a release reach the tool. The event system's
 * scene raycast is borrowed while a tool is held, so it has to be given back when the tool goes or
 * this host is destroyed.
 */
#include "tools/desktop_tool_host.h"

#include <nlohmann/json.hpp>

#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "objects/folder.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_action.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "tools/digital_tool.h"

namespace fp {

namespace {

// Counts the node itself as well as its ancestors; a null node gives false.
bool underFolder(Node* n) {
  for (; n; n = n->parent())
    if (n->getComponent<Folder>()) return true;
  return false;
}

}  // namespace

void DesktopToolHost::onCreate() {
  // No hand actions: the mouse is this host's hand.
  World* w = world();
  if (!pointerAsset_ && w && !pointerAsset.empty()) pointerAsset_ = resolveInputAsset(*w, pointerAsset);
  if (!pointerAsset_) return;
  if (InputAction* a = pointerAsset_->findAction("XRI UI", "Click")) {
    // The button value separates press from release, since both go through this one callback.
    own(a->onPerformed([this](const InputCallbackContext& c) { PointerButton(c.readButton()); }));
    a->enable();
  }
  if (InputAction* a = pointerAsset_->findAction("XRI UI", "RightClick")) {
    own(a->onPerformed([this](const InputCallbackContext& c) {
      if (c.readButton()) PutAway();
    }));
    a->enable();
  }
}

void DesktopToolHost::onDestroy() {
  // Comes before the base teardown so the event system gets its own raycast back even if a tool is
  // still held.
  narrowScenePointer(false);
  ToolHandler::onDestroy();
}

Camera* DesktopToolHost::camera() {
  if (Camera* c = desktopCamera.get()) return c;
  if (RigManager* rig = fromManagers(rigManager, world()))
    if (Camera* c = rig->activeCamera.get()) return c;
  World* w = world();
  auto* render = w ? w->service<RenderService>() : nullptr;
  return render ? render->mainCamera() : nullptr;
}

bool DesktopToolHost::pointerRay(Ray& out) {
  World* w = world();
  auto* events = w ? w->service<UiEventSystem>() : nullptr;
  Camera* cam = camera();
  if (!events || !cam) return false;
  out = cam->screenPointToRay(events->mousePosition());
  return true;
}

void DesktopToolHost::poseTool() {
  DigitalTool* tool = heldTool();
  Node* root = tool ? tool->node() : nullptr;
  Ray ray;
  if (!root || !pointerRay(ray)) return;
  const Vec3 dir = glm::normalize(ray.direction);
  // A tool's own positive reach wins: with desktopReach 2 the target is 2 units along the ray,
  // with 0 it is pivotDistance, 0.3 by default.
  const Vec3 target = ray.origin + dir * (tool->desktopReach > 0 ? tool->desktopReach : pivotDistance);
  // A rotation cannot be built from an up vector parallel to the view direction, so within about
  // 2.6 degrees of straight up or down the forward axis serves as up.
  const Quat look = lookRotation(dir, std::abs(dir.y) > 0.999f ? kForward : kUp);
  Node* pivot = tool->ToolPivot.get();
  // Without a separate pivot below the root, the root itself is the working point.
  if (!pivot || pivot == root || !root->isAncestorOf(pivot)) {
    root->setRotation(look);
    root->setPosition(target);
    return;
  }
  // The root is turned and moved so that the pivot, wherever it sits in the tool, lands
  // on the ray looking along it.
  const Quat relRot = glm::inverse(root->rotation()) * pivot->rotation();
  // The inverse transform removes the root's scale, so it is multiplied back in: a pivot at local
  // 0.1 under scale 2 is 0.2 world units away.
  const Vec3 relPos = root->inverseTransformPoint(pivot->position()) * root->lossyScale();
  const Quat rootRot = look * glm::inverse(relRot);
  root->setRotation(rootRot);
  // Steps back from the target by the turned offset. If the pivot sits 0.2 ahead of the root along
  // the ray and the target is at 0.3, the root goes to 0.1.
  root->setPosition(target - rootRot * relPos);
}

bool DesktopToolHost::pointerOverUiOrFolder() {
  World* w = world();
  auto* events = w ? w->service<UiEventSystem>() : nullptr;
  if (!events) return false;
  if (events->isPointerOverUi()) return true;
  return underFolder(events->hovered().node);
}

void DesktopToolHost::PointerButton(bool pressed) {
  if (pressed) {
    // A refused press leaves inUse_ false, so its release is ignored too.
    if (!heldTool() || pointerOverUiOrFolder()) return;
    // Posed again right before use, so that the tool casts from where the mouse is now and not
    // from the last frame's pose.
    poseTool();
    inUse_ = true;
    UseTool(true);
  } else if (inUse_) {
    // The release is not tested against the UI: a stroke begun in the scene must end wherever the
    // button comes up.
    inUse_ = false;
    poseTool();
    UseTool(false);
  }
}

void DesktopToolHost::PutAway() {
  if (!heldTool() && !currentTool) return;
  // Ends a use in progress first, while the tool is still there to receive its stop.
  if (inUse_) PointerButton(false);
  DeActivateTool();
}

bool DesktopToolHost::EscapeSelection() {
  if (!heldTool()) return false;
  PutAway();
  return true;
}

void DesktopToolHost::narrowScenePointer(bool narrow) {
  // Called every frame, so an unchanged state must return here; saving again while narrowed would
  // store the filter as the original raycast.
  if (narrow == narrowed_) return;
  World* w = world();
  auto* events = w ? w->service<UiEventSystem>() : nullptr;
  // narrowed_ is still unchanged here, so the next frame tries again.
  if (!events) return;
  narrowed_ = narrow;
  if (narrow) {
    savedRaycast_ = events->sceneRaycast();
    if (!savedRaycast_) return;
    auto inner = savedRaycast_;
    // Filters the result, not the ray: if the inner raycast returns something outside a folder,
    // the answer is a miss, even with a folder behind it. The lambda holds its own copy of the
    // inner function, independent of savedRaycast_.
    events->setSceneRaycast([inner](const Ray& r) -> std::optional<SceneHit> {
      auto hit = inner(r);
      if (hit && !underFolder(hit->node)) return std::nullopt;
      return hit;
    });
  } else if (savedRaycast_) {
    events->setSceneRaycast(std::move(savedRaycast_));
    savedRaycast_ = {};
  }
}

void DesktopToolHost::update(float) {
  narrowScenePointer(heldTool() != nullptr);
  poseTool();
}

void DesktopToolHost::lateUpdate(float) {
  // Repeated after update so that the pose takes in camera movement and tool changes from the same
  // frame.
  narrowScenePointer(heldTool() != nullptr);
  poseTool();
}

void DesktopToolHost::dumpState(nlohmann::json& out) const {
  ToolHandler::dumpState(out);
  out["inUse"] = inUse_;
  out["narrowed"] = narrowed_;
}

void registerDesktopToolHost(Registry& r) {
  r.add<DesktopToolHost, ToolHandler>("DesktopToolHost")
      .setting("pointerAsset", &DesktopToolHost::pointerAsset)
      .setting("desktopCamera", &DesktopToolHost::desktopCamera)
      .setting("pivotDistance", &DesktopToolHost::pivotDistance)
      .op("PointerButton", &DesktopToolHost::PointerButton)
      .op("PutAway", &DesktopToolHost::PutAway);
}

}  // namespace fp
