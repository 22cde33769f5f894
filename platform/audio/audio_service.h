// AudioService: the engine's sound output. It opens the SDL audio device once (mono
// float at `sampleRate`), keeps the clip cache and the mixer, and at the end of each
// frame tops the device's queue up to `latencySeconds` of mixed sound. Mixing happens
// on the main thread, so nothing is shared with SDL's audio thread but its queue.
//
// Without a device (no driver, no sound card) it says so once in the log and goes on
// silently: voices still move on with the frame time, so a source knows when its clip
// would have ended. The world owns the service. Main thread only.
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/clip_cache.h"
#include "platform/audio/mixer.h"
#include "platform/core/world.h"

namespace fp {

struct AudioOptions {
  bool openDevice = true;  // false: silent from the start (logic tests)
  int sampleRate = 44100;
  float latencySeconds = 0.1f;
};

class AudioService : public Service {
 public:
  explicit AudioService(World& world, AudioOptions options = {});
  ~AudioService() override;
  AudioService(const AudioService&) = delete;
  AudioService& operator=(const AudioService&) = delete;

  bool hasDevice() const { return device_ != 0; }
  int sampleRate() const { return mixer_.sampleRate(); }
  ClipCache& clips() { return clips_; }
  Mixer& mixer() { return mixer_; }
  const Mixer& mixer() const { return mixer_; }

  // Brings the device's queue up to the latency (or, silent, moves voices on by `dt`).
  void pump(float dt);

  void onEndOfFrame(World& world) override;
  void dumpState(nlohmann::json& out) const override;

 private:
  bool openDevice();

  World& world_;
  AudioOptions options_;
  ClipCache clips_;
  Mixer mixer_;
  uint32_t device_ = 0;
  bool subsystem_ = false;
  double silentFrames_ = 0;  // fraction of a frame carried between silent pumps
  std::vector<float> buffer_;
};

}  // namespace fp
