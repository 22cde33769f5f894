// Mixer: adds the voices that play into one mono float stream, clamped to [-1, 1].
//
// A voice is one clip playing from a position at a volume, once or looping. The mixer
// owns its voices; callers hold VoiceIds, which stay safe to use after the voice ended
// (a finished voice simply is not found). The tap counts what was mixed, so tests and
// the state dump can see samples reach the mix. Main thread only: the audio service
// mixes on the main thread and queues the result to the device.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace fp {

using VoiceId = uint64_t;

// What has gone through the mixer since it was made.
struct MixerTap {
  uint64_t framesMixed = 0;   // output frames produced (mixed or skipped)
  uint64_t clipSamples = 0;   // voice samples added into the output
  uint64_t voicesStarted = 0;
  float peak = 0;             // largest output magnitude, after clamping
};

class Mixer {
 public:
  explicit Mixer(int sampleRate) : rate_(sampleRate) {}

  int sampleRate() const { return rate_; }
  // Starts a voice; a null or empty clip starts nothing and answers 0.
  VoiceId play(AudioClipPtr clip, float volume, bool loop);
  void stop(VoiceId id);
  void setVolume(VoiceId id, float volume);
  void setLoop(VoiceId id, bool loop);
  bool playing(VoiceId id) const;
  size_t voiceCount() const { return voices_.size(); }

  // Writes the next frames of the mix into `out` and moves every voice on.
  void mix(std::span<float> out);
  // Moves every voice on by `frames` without producing sound (no device to hear it).
  void skip(uint64_t frames);

  const MixerTap& tap() const { return tap_; }

 private:
  struct Voice {
    VoiceId id = 0;
    AudioClipPtr clip;
    size_t position = 0;
    float volume = 1;
    bool loop = false;
  };
  Voice* find(VoiceId id);
  void dropFinished();

  int rate_;
  VoiceId nextId_ = 1;
  std::vector<Voice> voices_;
  MixerTap tap_;
};

}  // namespace fp
