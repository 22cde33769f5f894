// What the settings store forwards to the drawing aids it does not own: the horizon
// (width, colour, shown or hidden) and the object manager (re-colour and re-size every
// object's vanishing-point markers).
//
// These are interfaces, not components: the horizon and object manager components
// implement them beside their Component base, and MainSettings finds them by
// dynamic_cast on the components it looks up. Main thread only.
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

class MarkerRefresh {
 public:
  virtual ~MarkerRefresh() = default;
  // Applies the settings' marker size and colour to every placed object's markers.
  virtual void UpdateFluchtpunkte() = 0;
};

}  // namespace fp
