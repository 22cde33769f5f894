// PopUpObject: makes a node pop in each time it is shown: it grows from nothing to its
// own scale and, when asked, slides in from an offset, both over `DestroyTime`
// seconds; an optional effect template is made at the node for that time.
//
// The node's scale and position as the scene placed them are taken when the component
// is created, and the node shrinks to nothing then; each pop-in starts from nothing,
// so the node never flashes at full size. The effect node belongs to this component: it is destroyed after
// `DestroyTime`, when the node pops in again, or when the node is hidden or destroyed.
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Node;
class Registry;
class Task;

class PopUpObject : public Component {
 public:
  TemplateRef PopUpAnimationObjectPrefab;  // optional
  float DestroyTime = 1;                   // seconds
  Vec3 StartScale{1, 1, 1};                // taken from the node when created
  bool scaleInEffect = true;
  bool moveInEffect = false;
  Vec3 StartOffsetPosition{0, 0, 0};

  Node* animationNode() const { return animation_.get(); }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  Task removeEffectLater(Ref<Node> effect);
  void removeEffect();

  Vec3 target_{0, 0, 0};
  Ref<Node> animation_;
};

void registerPopUpObject(Registry& r);

}  // namespace fp
