// What the hand menu and its entries need from the parts that carry tools, which are
// built after the menu: a hand's tool host and the rig that knows both hands' hosts (a
// sound source that plays a clip once is platform/audio/one_shot_audio.h).
//
// These are interfaces, not components: the tool host (ToolHandler), the rig manager and
// a sound source implement them beside their Component base; the menu finds them by
// dynamic_cast on the components its settings name. Main thread only.
#pragma once

#include "course/types.h"
#include "platform/audio/one_shot_audio.h"
#include "platform/core/assets.h"

namespace fp {

class Component;

// One hand's tool host.
class ToolHost {
 public:
  virtual ~ToolHost() = default;
  // Hides the held tool while the hand menu is open.
  virtual void HideTool() = 0;
  // Shows it again when the menu closes.
  virtual void ShowTool() = 0;
  // Creates a tool from a template and holds it.
  virtual void ActivateTool(const TemplateRef& toolTemplate) = 0;
};

// The rig that holds one tool host per hand.
class HandToolHosts {
 public:
  virtual ~HandToolHosts() = default;
  // The component serving as `hand`'s tool host, or nullptr.
  virtual Component* toolHostOf(Hand hand) const = 0;
};

}  // namespace fp
