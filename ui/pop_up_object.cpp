/*
 * Animates a node into view with up to two tweens and an optional effect node. onCreate records
 * the resting scale and position that every later onEnable animates towards. One handle tracks the
 * current effect, and removeEffect is the single place that destroys it.
 */
#include "ui/pop_up_object.h"

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/task.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"

namespace fp {

void PopUpObject::onCreate() {
  Node* n = node();
  // Must be read before the node is shrunk below, or every pop-in would grow towards zero.
  StartScale = n->localScale();
  target_ = n->localPosition();
  if (scaleInEffect) n->setLocalScale(Vec3(0));
}

void PopUpObject::onEnable() {
  Node* n = node();
  const float seconds = DestroyTime;
  Ref<Node> self = n->ref();
  if (scaleInEffect) {
    const Vec3 full = StartScale;
    startTask(tween(seconds, [self, full](float k) {
      if (Node* x = self.get()) x->setLocalScale(full * k);
    }));
  }
  if (moveInEffect) {
    const Vec3 target = target_, offset = StartOffsetPosition;
    startTask(tween(seconds, [self, target, offset](float k) {
      // The offset fades out as k rises: at k = 0.25 the node stands at target plus 0.75 of the
      // offset, and at k = 1 on the target.
      if (Node* x = self.get()) x->setLocalPosition(target + (1 - k) * offset);
    }));
  }
  if (PopUpAnimationObjectPrefab) {
    removeEffect();
    if (World* w = world()) {
      if (Node* effect = w->instantiate(*PopUpAnimationObjectPrefab, n->position(), n->rotation())) {
        animation_ = effect->ref();
        startTask(removeEffectLater(animation_));
      }
    }
  }
}

Task PopUpObject::removeEffectLater(Ref<Node> effect) {
  co_await WaitSeconds{DestroyTime};
  // A newer pop-in may have replaced the effect during the wait; comparing the two keeps this
  // older timer from removing the newer effect early.
  if (effect.get() == animation_.get()) removeEffect();
}

void PopUpObject::removeEffect() {
  Node* a = animation_.get();
  animation_ = {};
  if (a && !a->destroyPending())
    if (World* w = world()) w->destroy(a);
}

void PopUpObject::onDisable() { removeEffect(); }
void PopUpObject::onDestroy() { removeEffect(); }

void registerPopUpObject(Registry& r) {
  r.add<PopUpObject>("PopUpObject")
      .setting("PopUpAnimationObjectPrefab", &PopUpObject::PopUpAnimationObjectPrefab)
      .setting("DestroyTime", &PopUpObject::DestroyTime)
      .setting("StartScale", &PopUpObject::StartScale)
      .setting("scaleInEffect", &PopUpObject::scaleInEffect)
      .setting("moveInEffect", &PopUpObject::moveInEffect)
      .setting("StartOffsetPosition", &PopUpObject::StartOffsetPosition);
}

}  // namespace fp
