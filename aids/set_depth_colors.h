// SetDepthColors: a row of buttons that each choose one depth colour: button i shows
// colors[i] on the image among its children and, clicked, hands it to the depth manager.
// Buttons beyond the end of `colors` get neither. Wired once, when first active.
// Main thread only.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Button;
class DepthManager;
class Registry;

class SetDepthColors : public Component {
 public:
  Ref<DepthManager> depthManager;
  std::vector<Ref<Button>> buttons;
  std::vector<Color> colors;

 protected:
  void onStart() override;
};

void registerSetDepthColors(Registry& r);

}  // namespace fp
