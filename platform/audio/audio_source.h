// AudioSource: a component that plays sound clips through the world's AudioService.
//
// `clip` is its own clip, started by Play() (and on enabling when `playOnAwake`), once or
// looping; PlayOneShot plays any clip once over whatever the source plays. Volume and
// loop reach the voices that play at once. Stop() ends every voice of the source, and so
// do disabling and destroying it. Without an AudioService in the world (logic tests of
// other parts) the source plays nothing. Main thread only.
#pragma once

#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/one_shot_audio.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/watched.h"

namespace fp {

class AudioService;
class Registry;

class AudioSource : public Component, public OneShotAudio {
 public:
  // ---- settings
  AssetRef clip;                   // "audio:name.wav"
  Watched<float> volume{this, 1};  // 0 to 1
  Watched<bool> loop{this, false};
  bool playOnAwake = true;

  // Starts `clip` from its beginning (a clip already playing starts over).
  void Play();
  // Ends the clip and every one-shot of this source.
  void Stop();
  // True while `clip` plays (one-shots not counted).
  bool isPlaying() const;
  // Plays `c` once at the source's volume, beside what already plays.
  void PlayOneShot(const AssetRef& c) override;
  // One-shots of this source still sounding.
  size_t oneShotsPlaying() const;

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onSettingChanged() override;

 private:
  AudioService* service() const;
  VoiceId main_ = 0;
  std::vector<VoiceId> oneShots_;
};

void registerAudioTypes(Registry& r);

}  // namespace fp
