// What the settings store forwards to the drawing aids it does not own: the horizon
// (width, colour, shown or hidden) and the object manager (re-colour and re-size every
// object's vanishing-point markers).
//
// These are interfaces, not components: the horizon and object manager components
// implement them beside their Component base, and MainSettings finds them by
// dynamic_cast on the components it looks up. The finding runs one way: the object
// manager is told which settings store found it and never searches for one. Main
// thread only.
#pragma once

#include "platform/core/math.h"

namespace fp {

class HorizonControl {
 public:
  virtual ~HorizonControl() = default;
  virtual void SetWidth(float width) = 0;
  virtual void SetColor(const Color& color) = 0;
  virtual void ShowHorizont(bool show) = 0;
};

class MainSettings;

class MarkerRefresh {
 public:
  virtual ~MarkerRefresh() = default;
  // The settings store that found this one: marker colour, size and the save slots are its.
  virtual void useSettings(MainSettings& /*settings*/) {}
  // Applies the settings' marker size and colour to every placed object's markers.
  virtual void UpdateFluchtpunkte() = 0;
};

}  // namespace fp
