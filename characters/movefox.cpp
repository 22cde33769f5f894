/*
 * Polls the keyboard on each update, moves or turns nodes by fixed steps and fires animation
 * triggers when keys go down or up. A forward step is followed by a ground test that corrects only
 * the height. The action map is switched on and off with the component and plays no part in the
 * polling.
 */
#include "characters/movefox.h"

#include "input/wrappers/input_actions.h"
#include "platform/core/world.h"
#include "platform/input/input_service.h"
#include "platform/physics/physics.h"

namespace fp {

// Defined here, where InputActions is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
movefox::movefox() = default;
movefox::~movefox() = default;

void movefox::onEnable() {
  // Built on the first enable and kept through later disables. Without an input service it stays
  // null, and the next enable tries again.
  if (!actions_)
    if (auto* in = world()->service<InputService>()) actions_ = std::make_unique<InputActions>(in->system());
  if (actions_) actions_->Player_Map.Enable();
}

void movefox::onDisable() {
  if (actions_) actions_->Player_Map.Disable();
}

void movefox::update(float) {
  auto* in = world()->service<InputService>();
  if (!in) return;
  const KeyboardState& k = in->system().devices().keyboard;
  auto pressed = [&](Key key) { return k.pressedThisFrame[static_cast<size_t>(key)]; };
  AnimationParameters* anim = animator.get();
  if (anim && (pressed(Key::UpArrow) || pressed(Key::LeftArrow) || pressed(Key::RightArrow))) anim->setTrigger("moving");
  Node* walker = charController ? charController.get() : node();
  if (k.isDown(Key::UpArrow)) {
    walker->translate(node()->forward() * speed);
    keepOnGround(*walker);
  }
  // Positive angles about up turn clockwise seen from above (x right, z forward).
  if (k.isDown(Key::LeftArrow)) node()->setLocalRotation(node()->localRotation() * glm::angleAxis(glm::radians(-1.0f), kUp));
  if (k.isDown(Key::RightArrow)) node()->setLocalRotation(node()->localRotation() * glm::angleAxis(glm::radians(1.0f), kUp));
  if (anim && k.releasedThisFrame.any()) anim->setTrigger("stop");
}

void movefox::keepOnGround(Node& n) {
  Physics* ph = world()->service<Physics>();
  if (!ph) return;
  const Vec3 from = n.position() + kUp * kGroundProbeUp;
  // With the feet at y = 2 the ray runs from 2.5 down to 1.0, so ground that has risen by up to
  // 0.5 is still found. With no hit the height stays as it is.
  for (const RaycastHit& hit : ph->raycastAll({from, -kUp}, kGroundProbeUp + kGroundProbeDown, groundMask)) {
    if (hit.node == &n || n.isAncestorOf(hit.node)) continue;
    n.setPosition(Vec3(n.position().x, hit.point.y, n.position().z));
    return;
  }
}

}  // namespace fp
