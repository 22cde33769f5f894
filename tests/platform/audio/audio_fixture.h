// Helpers for the sound tests: WAV files written on the spot, a world with the audio
// service, and the SDL audio driver chosen for one test.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_service.h"
#include "platform/audio/audio_source.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace fp::test {

// A 16-bit mono WAV file of `frames` samples of the constant `value`.
inline std::string constantWav(int rate, size_t frames, float value) {
  std::string out;
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&out](uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
  };
  const uint32_t bytes = uint32_t(frames * 2);
  out += "RIFF";
  u32(36 + bytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(uint32_t(rate));
  u32(uint32_t(rate * 2));
  u16(2);
  u16(16);
  out += "data";
  u32(bytes);
  const auto s = static_cast<int16_t>(value * 32767.0f);
  for (size_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(s));
  return out;
}

// Sets SDL_AUDIODRIVER for the lifetime of the object, then puts the old value back.
class AudioDriverChoice {
 public:
  explicit AudioDriverChoice(const char* driver) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~AudioDriverChoice() {
    if (old_) setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
  }
  AudioDriverChoice(const AudioDriverChoice&) = delete;
  AudioDriverChoice& operator=(const AudioDriverChoice&) = delete;

 private:
  std::optional<std::string> old_;
};

constexpr int kRate = 44100;

// A world whose content folder is a temporary one with clips made by the test.
struct SoundWorld {
  TempFolder folder;
  std::unique_ptr<TestWorld> tw;
  AudioService* audio = nullptr;

  explicit SoundWorld(bool openDevice = false) {
    folder.write("audio/half.wav", constantWav(kRate, kRate / 10, 0.5f));      // 0.1 s at 0.5
    folder.write("audio/quarter.wav", constantWav(kRate, kRate / 10, 0.25f));  // 0.1 s at 0.25
    folder.write("audio/short.wav", constantWav(kRate, 100, 0.5f));            // 100 frames
    tw = std::make_unique<TestWorld>(folder.path());
    registerAudioTypes((*tw)->registry());
    AudioOptions o;
    o.openDevice = openDevice;
    o.sampleRate = kRate;
    audio = &(*tw)->addService(std::make_unique<AudioService>(tw->world(), o));
  }

  AudioSource& source(const std::string& clip = "", bool loop = false) {
    Node* n = (*tw)->createNode("Speaker");
    auto* c = n->addComponent<AudioSource>();
    c->playOnAwake = false;
    if (!clip.empty()) c->clip = AssetRef{"audio", clip};
    c->loop = loop;
    return *c;
  }

  std::vector<float> mix(size_t frames) {
    std::vector<float> out(frames);
    audio->mixer().mix(out);
    return out;
  }
};

}  // namespace fp::test
