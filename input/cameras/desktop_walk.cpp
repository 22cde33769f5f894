/*
 * Moves a target node each frame by input values that the handlers stored. OnWalk and OnEyeHeight
 * only record, and update turns the values into a step, so a held key keeps moving the target
 * until a new value arrives. typing() suspends the movement without clearing the values.
 */
#include "input/cameras/desktop_walk.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_event_system.h"

namespace fp {

void DesktopWalk::onStart() {
  if (target || !node()) return;
  if (Camera* c = node()->getComponentInChildren<Camera>(true)) target = c->node()->ref();
  else log().warning("DesktopWalk: nothing to walk below " + node()->path());
}

bool DesktopWalk::typing() const {
  auto* events = world() ? world()->service<UiEventSystem>() : nullptr;
  Node* focus = events ? events->selected() : nullptr;
  auto* field = focus ? focus->getComponent<InputField>() : nullptr;
  return field && field->isFocused();
}

void DesktopWalk::update(float dt) {
  Node* n = target.get();
  if (!n || (walk_ == Vec2(0) && climb_ == 0) || typing()) return;
  // The heading on the ground; looking straight down, the top of the view leads.
  Vec3 ahead = n->forward() + n->up() * 0.01f;
  // Flattened and brought to length 1, so the pitch of the view does not change the speed: forward
  // (0, -1, 0) with up (0, 0, 1) gives (0, 0, 0.01), then (0, 0, 1).
  ahead.y = 0;
  ahead = glm::length(ahead) > 0 ? glm::normalize(ahead) : kForward;
  // A quarter turn on the ground: ahead (0, 0, 1) gives side (1, 0, 0).
  const Vec3 side{ahead.z, 0, -ahead.x};
  Vec3 p = n->position() + (ahead * walk_.y + side * walk_.x) * walkSpeed * dt;
  // glm::clamp needs a lower bound that is not above the upper one; with maxHeight set below
  // minHeight both become minHeight.
  p.y = glm::clamp(p.y + climb_ * climbSpeed * dt, minHeight, std::max(minHeight, maxHeight));
  n->setPosition(p);
}

void DesktopWalk::dumpState(nlohmann::json& out) const {
  out["walk"] = toJson(walk_);
  out["climb"] = climb_;
}

void registerDesktopWalk(Registry& r) {
  r.add<DesktopWalk>("DesktopWalk")
      .setting("target", &DesktopWalk::target)
      .setting("walkSpeed", &DesktopWalk::walkSpeed)
      .setting("climbSpeed", &DesktopWalk::climbSpeed)
      .setting("minHeight", &DesktopWalk::minHeight)
      .setting("maxHeight", &DesktopWalk::maxHeight)
      .op("OnWalk", &DesktopWalk::OnWalk)
      .op("OnEyeHeight", &DesktopWalk::OnEyeHeight);
}

}  // namespace fp
