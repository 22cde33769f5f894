/*
 * Runs in two modes chosen by scalingActive. While pointing, each update casts the ray, remembers
 * the placed object under it and hovers the axis selector's handles. The trigger then either
 * clicks the hovered handle or records the object's scale and the controller's pose and starts a
 * gesture. While scaling, each update works out the new scale from those recorded values, with the
 * reticle as the fixed point, until the trigger is released or the object goes away.
 */
#include "tools/scale_tool.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "course/layers.h"
#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "objects/view_options.h"
#include "platform/anim/animation_parameters.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/ui_text.h"
#include "platform/xr/interactable.h"
#include "tools/scale_axis_tool.h"
#include "tools/scale_gesture.h"
#include "tools/tool_handler.h"

namespace fp {

namespace {

// The placed object a hit belongs to: the node with the object's ViewOptions, or the
// hit node itself.
Node* placedObjectOf(Node* hit) {
  // The search climbs from the hit node to the nearest ancestor with ViewOptions, so hitting a
  // part of an object scales the whole object.
  for (Node* n = hit; n; n = n->parent())
    if (n->getComponent<ViewOptions>()) return n;
  return hit;
}

std::string ratioText(float ratio) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", ratio);
  return buf;
}

}  // namespace

void ScaleTool::onCreate() {
  startPointing();
  showText(false);
}

void ScaleTool::InitTool(Node* toolParent, ToolHandler* host) {
  PointingTool::InitTool(toolParent, host);
  // scale() reads the reticle's position as the fixed point on each update; as a child of the tool
  // it would move with the hand and drag that point along.
  if (Node* reticle = HitReticle.get(); reticle && reticle->parent()) reticle->setParent(nullptr, true);
  showText(false);
}

void ScaleTool::SetOffHandValues() {
  PointingTool::SetOffHandValues();
  log().info("CHecking for Offhand..");
  RigManager* rig = fromManagers(rigManager, world());
  ToolHandler* host = toolHandler.get();
  Component* other = rig && host ? rig->OffHandToolHandler(host) : nullptr;
  Node* otherNode = other && other != host ? other->node() : nullptr;
  ScaleAxisTool* axes = otherNode ? otherNode->getComponentInChildren<ScaleAxisTool>(true) : nullptr;
  if (!axes) {
    log().info("...not found!");
    // Forgetting the earlier selector makes the tool scale along all axes instead of following one
    // no longer found in the other hand.
    scaleAxisTool.reset();
    return;
  }
  scaleAxisTool = axes->refAs<ScaleAxisTool>();
}

void ScaleTool::update(float /*dt*/) {
  // No ray is cast during a gesture, so sweeping the controller across other objects changes
  // neither the target nor the reticle's place.
  if (scalingActive)
    scale();
  else
    point();
}

XRBaseInteractable* ScaleTool::handleOf(Node* hit) const {
  const ScaleAxisTool* axes = scaleAxisTool.get();
  if (!hit || !axes || axes->gone()) return nullptr;
  if (hit != axes->XAxisObject.get() && hit != axes->YAxisObject.get() && hit != axes->ZAxisObject.get()) return nullptr;
  return hit->getComponent<XRBaseInteractable>();
}

void ScaleTool::hoverHandle(XRBaseInteractable* handle) {
  XRBaseInteractable* before = hoveredHandle_.get();
  // The selector hears only of changes, not of each frame spent on the same handle.
  if (handle == before) return;
  ScaleAxisTool* axes = scaleAxisTool.get();
  InteractionEvent e;
  if (before && axes) {
    e.interactable = before->refAs<XRBaseInteractable>();
    // Exit must come before enter: HoverExit repaints every handle and would wipe out the new
    // handle's highlight.
    axes->HoverExit(e);
  }
  hoveredHandle_ = handle ? handle->refAs<XRBaseInteractable>() : Ref<XRBaseInteractable>();
  if (handle && axes) {
    e.interactable = hoveredHandle_;
    axes->HoverEnter(e);
  }
}

void ScaleTool::point() {
  const auto hit = cast();
  Node* reticle = HitReticle.get();
  hoverHandle(hit ? handleOf(hit->node) : nullptr);
  if (hit) {
    if (LineRenderer* line = lineRenderer.get()) {
      line->setPosition(0, pivot()->position());
      line->setPosition(1, hit->point);
      line->setEnabled(true);
    }
    if (hit->node && hit->node->layer() == layers::Objects) {
      Node* object = placedObjectOf(hit->node);
      if (reticle) reticle->setPosition(hit->point);
      // The reticle follows the hit point each frame but takes the object's rotation only when the
      // target changes.
      if (object != currentObject_.get()) {
        currentObject_ = object->ref();
        if (reticle) {
          reticle->setRotation(object->rotation());
          reticle->setActive(true);
        }
      }
      return;
    }
  } else if (LineRenderer* line = lineRenderer.get()) {
    line->setEnabled(false);
  }
  // Reached on a miss and also on a hit outside the Objects layer, such as a wall or a handle; in
  // the second case the line stays visible but there is nothing to scale.
  currentObject_.reset();
  if (reticle) reticle->setActive(false);
}

void ScaleTool::UseTool() {
  PointingTool::UseTool();
  // A hovered handle takes the trigger press, and the return keeps that press from starting a
  // gesture as well.
  if (XRBaseInteractable* handle = hoveredHandle_.get(); handle && scaleAxisTool) {
    InteractionEvent e;
    e.interactable = hoveredHandle_;
    scaleAxisTool->AxisClicked(e);
    return;
  }
  Node* object = currentObject_.get();
  if (!object || object->destroyPending()) return;
  log().info("Start scaling");
  scalingActive = true;
  showText(true);
  if (UiText* t = ScaleText.get()) t->text = "1.0";
  // The gesture is measured from these start values instead of adding up frame by frame, so
  // bringing the controller back to where it started restores the start scale.
  startScale = object->localScale();
  controllerStartPosition = pivot()->position();
  controllerStartRotation = pivot()->rotation();
  ScaleAxisTool* axes = scaleAxisTool.get();
  if (!axes || axes->gone())
    log().warning("ScaleTool: no axis selector in the other hand; scaling along every axis");
}

void ScaleTool::scale() {
  Node* object = currentObject_.get();
  // An object destroyed in mid-gesture ends the gesture here, without waiting for the trigger to
  // be released.
  if (!object || object->destroyPending()) {
    scalingActive = false;
    showText(false);
    return;
  }
  const float g = gestureDisplacement(controllerStartPosition, controllerStartRotation, pivot()->position());
  if (AnimationParameters* a = animator.get()) a->setFloat("_speed", 2 * g);
  ScaleAxisTool* axes = scaleAxisTool.get();
  // A selector with no axis chosen gives zeros, hence a factor of 1 everywhere and no change; a
  // missing selector gives ones, hence all axes.
  const Vec3 v = axes && !axes->gone() ? axes->scalingVector() : Vec3(1);
  const Vec3 newScale = startScale * gestureFactor(scaleFactor, g, v);
  const Node* reticle = HitReticle.get();
  // Converted on each update, so the point stays right if the object's parent moves. Without a
  // reticle the object's own position is the fixed point and it scales in place.
  const Vec3 pivotPoint = reticle ? inParentSpace(*object, reticle->position()) : object->localPosition();
  ScaleAround(*object, pivotPoint, newScale);
  // The ratio compares vector lengths, not volumes. From scale (1, 1, 1) with scaleFactor 2, g
  // 0.25 and only X chosen, the new scale is (1.5, 1, 1) and the text shows 2.06 / 1.73, which is
  // "1.2".
  const float before = glm::length(startScale);
  if (UiText* t = ScaleText.get()) t->text = ratioText(before > 0 ? glm::length(newScale) / before : 1.f);
}

void ScaleTool::StopUsingTool() {
  PointingTool::StopUsingTool();
  // The object keeps the last scale it was given, and the next update goes back to pointing. This
  // is harmless after a press that only clicked a handle.
  scalingActive = false;
  showText(false);
}

void ScaleTool::showText(bool show) {
  if (UiText* t = ScaleText.get())
    if (Node* n = t->node()) n->setActive(show);
}

void ScaleTool::onDestroy() {
  // Once detached, the reticle no longer goes away with the tool's node, so it is destroyed here;
  // one still below the tool is left to go with it.
  if (Node* reticle = HitReticle.get(); reticle && !reticle->destroyPending() && !node()->isAncestorOf(reticle))
    if (World* w = world()) w->destroy(reticle);
  PointingTool::onDestroy();
}

void ScaleTool::ScaleAround(Node& node, const Vec3& pivot, const Vec3& newScale) { scaleAround(node, pivot, newScale); }

void ScaleTool::ScaleAroundRelative(Node& node, const Vec3& pivot, const Vec3& factor) {
  scaleAroundRelative(node, pivot, factor);
}

void ScaleTool::dumpState(nlohmann::json& out) const {
  // Calls DigitalTool's version directly, which leaves out the colour that PointingTool would add.
  DigitalTool::dumpState(out);
  out["scalingActive"] = scalingActive;
  out["axisSelector"] = scaleAxisTool.get() != nullptr;
  out["currentObject"] = currentObject_ ? currentObject_->name() : std::string();
}

void registerScaleTool(Registry& r) {
  auto b = r.add<ScaleTool, DigitalTool>("ScaleTool");
  // The shared pointing settings are listed one by one instead of through addPointingToolSettings,
  // because this tool does not register a colour.
  b.setting<LayerMask>("objectsLayerMask", &ScaleTool::objectsLayerMask)
      .setting<Ref<Node>>("HitReticle", &ScaleTool::HitReticle)
      .setting<Ref<LineRenderer>>("lineRenderer", &ScaleTool::lineRenderer)
      .setting<Ref<RigManager>>("rigManager", &ScaleTool::rigManager)
      .setting("scaleAxisTool", &ScaleTool::scaleAxisTool)
      .setting("animator", &ScaleTool::animator)
      .setting("scaleFactor", &ScaleTool::scaleFactor)
      .setting("ScaleText", &ScaleTool::ScaleText)
      .setting("scalingActive", &ScaleTool::scalingActive)
      .setting("startScale", &ScaleTool::startScale)
      .setting("controllerStartPosition", &ScaleTool::controllerStartPosition)
      .setting("controllerStartRotation", &ScaleTool::controllerStartRotation);
}

}  // namespace fp
