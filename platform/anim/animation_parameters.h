// AnimationParameters: what a figure's animation state machine offers the components
// that drive it: triggers, float and bool parameters, set by name.
//
// An interface, so that characters and tools can drive a state machine named in their
// settings (InterfaceRef) and tests can record what was asked. The animator component
// implements it. A name the state machine does not know is ignored (with one warning per
// name), as the figure may simply not have that animation. Main thread only.
#pragma once

#include <string_view>

namespace fp {

class AnimationParameters {
 public:
  virtual ~AnimationParameters() = default;
  // Sets a trigger; it stays set until a transition consumes it or resetTrigger.
  virtual void setTrigger(std::string_view name) = 0;
  virtual void resetTrigger(std::string_view name) = 0;
  virtual void setFloat(std::string_view name, float value) = 0;
  // 0 for an unknown name.
  virtual float getFloat(std::string_view name) const = 0;
  virtual void setBool(std::string_view name, bool value) = 0;
  virtual bool getBool(std::string_view name) const = 0;
};

}  // namespace fp
