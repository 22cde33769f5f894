#include "platform/audio/audio_service.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace fp {

namespace {

// ALSA without a sound card prints its own errors on the console when a device is
// opened; a machine without one is normal (servers, tests), so it is not asked.
bool alsaHasNoCard() {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/dev/snd", ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    if (it->path().filename().string().starts_with("pcm")) return false;
  return true;
}

}  // namespace

AudioService::AudioService(World& world, AudioOptions options)
    : world_(world), options_(options), clips_(world.assets(), world.log(), options.sampleRate),
      mixer_(options.sampleRate) {
  if (options_.openDevice) openDevice();
}

AudioService::~AudioService() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioService::openDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    world_.log().info(std::string("No sound: ") + SDL_GetError());
    return false;
  }
  subsystem_ = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::strcmp(driver, "alsa") == 0 && alsaHasNoCard()) {
    world_.log().info("No sound device: no sound card");
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = options_.sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  // No callback: the mixed sound is queued from the main thread. SDL converts it to
  // whatever the hardware takes.
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    world_.log().info(std::string("No sound device: ") + SDL_GetError());
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  world_.log().info(std::string("Sound on ") + SDL_GetCurrentAudioDriver());
  return true;
}

void AudioService::pump(float dt) {
  if (!device_) {
    // Silent: voices keep time with the frames.
    silentFrames_ += std::max(0.0, double(dt)) * mixer_.sampleRate();
    const double whole = std::floor(silentFrames_);
    silentFrames_ -= whole;
    if (whole > 0) mixer_.skip(static_cast<uint64_t>(whole));
    return;
  }
  const auto target = static_cast<size_t>(options_.latencySeconds * float(mixer_.sampleRate()));
  const size_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
  if (queued >= target) return;
  buffer_.resize(target - queued);
  mixer_.mix(buffer_);
  if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float))) != 0)
    world_.log().warningOnce("audio.queue", std::string("Sound not queued: ") + SDL_GetError());
}

void AudioService::onEndOfFrame(World& world) { pump(world.deltaTime()); }

void AudioService::dumpState(nlohmann::json& out) const {
  const MixerTap& t = mixer_.tap();
  out["audio"] = {{"device", device_ != 0},
                  {"voices", mixer_.voiceCount()},
                  {"voicesStarted", t.voicesStarted},
                  {"clipSamples", t.clipSamples},
                  {"peak", t.peak}};
}

}  // namespace fp
