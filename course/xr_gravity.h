// What the parts that place objects need from the headset's locomotion: walking with
// gravity or flying. An interface, so that they can call it without depending on the
// input library; SwitchXRLocomotion implements it. Main thread only.
#pragma once

namespace fp {

class XRGravitySwitch {
 public:
  virtual ~XRGravitySwitch() = default;
  // true: walk on the ground with gravity; false: fly and move freely up and down.
  virtual void SetXRGravity(bool gravity) = 0;
};

}  // namespace fp
