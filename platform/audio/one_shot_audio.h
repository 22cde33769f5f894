// OneShotAudio: a sound source that plays a clip once, over whatever it is playing.
//
// An interface, so that components of any library can ask for a sound through a setting
// that names the source (InterfaceRef or a component reference) without depending on
// the audio back-end. The audio source component implements it; tests use a recorder.
// Main thread only.
#pragma once

#include "platform/core/assets.h"

namespace fp {

class OneShotAudio {
 public:
  virtual ~OneShotAudio() = default;
  // Plays `clip` once. An empty or unknown clip plays nothing.
  virtual void PlayOneShot(const AssetRef& clip) = 0;
};

}  // namespace fp
