// SunControl: what the colour-perspective window needs from the sun's lighting manager:
// its azimuth and altitude (in hundreds of degrees, as the window's sliders send them),
// its intensity and its shadow strength. The lighting manager implements it beside its
// Component base; the window names it by this interface. Main thread only.
#pragma once

namespace fp {

class SunControl {
 public:
  virtual ~SunControl() = default;
  virtual void ChangeAzimuth(float hundredsOfDegrees) = 0;
  virtual void ChangeAltitude(float hundredsOfDegrees) = 0;
  virtual void ChangeLightIntensity(float intensity) = 0;
  virtual void ChangeShadowStrength(float strength) = 0;
  // The sun's current azimuth and altitude, in hundreds of degrees.
  virtual float GetAzimuth() const = 0;
  virtual float GetAltitude() const = 0;
};

}  // namespace fp
