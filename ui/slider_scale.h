// SliderScale: a slider's value as the size of a node along some of its axes, for a lesson
// in which the learner stretches a solid (the tower of the three-point lesson grows taller
// as the slider goes up). SetScale(v) makes the node v times as large as it was when it
// started along each axis of `axes` (1 on a chosen axis, 0 elsewhere) and keeps `pivot`
// (a point in the node's parent space, such as the solid's foot) where it is, so the solid
// grows from the ground up. A value below `minimumFactor` is taken as that, so the solid
// never shrinks to nothing. The node is not owned. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Registry;

class SliderScale : public Component {
 public:
  // ---- settings
  Ref<Node> target;            // the node to scale; the own node when unset
  Vec3 axes{0, 1, 0};          // which axes follow the value
  Vec3 pivot{0, 0, 0};         // stays in place, in the target's parent space
  float minimumFactor = 0.1f;  // the smallest factor a value gives

  // The target's size along `axes` becomes `value` times its size at the start.
  void SetScale(float value);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  Node* targetNode();
  bool started_ = false;
  Vec3 startScale_{1, 1, 1};
};

void registerSliderScale(Registry& r);

}  // namespace fp
