/*
 * Turns a component's clip and settings into mixer voices and remembers only their ids: one for
 * the main clip, a list for the one-shots. Whether a voice still sounds is asked of the mixer each
 * time, so ids may outlive their voices. The service is looked up on each use, and without one
 * nothing plays.
 */
#include "platform/audio/audio_source.h"

#include <nlohmann/json.hpp>

#include "platform/audio/audio_service.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

AudioService* AudioSource::service() const {
  World* w = world();
  return w ? w->service<AudioService>() : nullptr;
}

void AudioSource::Play() {
  AudioService* s = service();
  if (!s) return;
  // Stopped first because `main_` is about to be overwritten, and this source could not stop a
  // looping voice whose id it had lost.
  s->mixer().stop(main_);
  main_ = s->mixer().play(s->clips().get(clip), volume, loop);
}

void AudioSource::Stop() {
  AudioService* s = service();
  if (!s) return;
  s->mixer().stop(main_);
  for (VoiceId id : oneShots_) s->mixer().stop(id);
  main_ = 0;
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  const AudioService* s = service();
  return s && s->mixer().playing(main_);
}

void AudioSource::PlayOneShot(const AssetRef& c) {
  AudioService* s = service();
  if (!s || c.empty()) return;
  const Mixer& m = s->mixer();
  // Forgets ended voices, so the list doesn't grow with each shot fired.
  std::erase_if(oneShots_, [&m](VoiceId id) { return !m.playing(id); });
  if (VoiceId id = s->mixer().play(s->clips().get(c), volume, false)) oneShots_.push_back(id);
}

size_t AudioSource::oneShotsPlaying() const {
  const AudioService* s = service();
  if (!s) return 0;
  size_t n = 0;
  // Ended ids stay listed until the next PlayOneShot() or Stop(), so the list's size could count
  // too many.
  for (VoiceId id : oneShots_) n += s->mixer().playing(id) ? 1 : 0;
  return n;
}

void AudioSource::onEnable() {
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::onDisable() { Stop(); }

void AudioSource::onSettingChanged() {
  AudioService* s = service();
  if (!s) return;
  s->mixer().setVolume(main_, volume);
  s->mixer().setLoop(main_, loop);
  // One-shots follow the volume but not `loop`, which would keep them from ending.
  for (VoiceId id : oneShots_) s->mixer().setVolume(id, volume);
}

void AudioSource::dumpState(nlohmann::json& out) const {
  out["isPlaying"] = isPlaying();
  out["oneShots"] = oneShotsPlaying();
}

void registerAudioTypes(Registry& r) {
  r.add<AudioSource>("AudioSource")
      .setting("clip", &AudioSource::clip)
      .setting("volume", &AudioSource::volume)
      .setting("loop", &AudioSource::loop)
      .setting("playOnAwake", &AudioSource::playOnAwake)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("PlayOneShot", &AudioSource::PlayOneShot);
}

}  // namespace fp
