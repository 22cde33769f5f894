/*
 * Sums voices into the caller's buffer, each voice keeping its own read position in its clip. mix
 * and skip both advance those positions and then drop one-shot voices that reached their end,
 * after which their ids match nothing. play refuses empty clips, so the other methods rely on each
 * voice having at least one sample.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace fp {

namespace {
// std::clamp would let a NaN through, and one NaN volume would spoil the whole sum, so non-finite
// values become silence.
float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

VoiceId Mixer::play(AudioClipPtr clip, float volume, bool loop) {
  if (!clip || clip->samples.empty()) return 0;
  Voice v;
  v.id = nextId_++;
  v.clip = std::move(clip);
  v.volume = clampVolume(volume);
  v.loop = loop;
  voices_.push_back(std::move(v));
  ++tap_.voicesStarted;
  return voices_.back().id;
}

Mixer::Voice* Mixer::find(VoiceId id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void Mixer::stop(VoiceId id) {
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void Mixer::setVolume(VoiceId id, float volume) {
  if (Voice* v = find(id)) v->volume = clampVolume(volume);
}

void Mixer::setLoop(VoiceId id, bool loop) {
  if (Voice* v = find(id)) v->loop = loop;
}

bool Mixer::playing(VoiceId id) const {
  return id != 0 && std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

void Mixer::mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  for (auto& v : voices_) {
    const auto& s = v.clip->samples;
    size_t i = 0;
    // Copies in runs that end at the buffer's or the clip's end. A looping 4-sample clip at
    // position 3 filling 6 frames takes runs of 1, 4 and 1, and ends at position 1.
    while (i < out.size() && v.position < s.size()) {
      const size_t n = std::min(out.size() - i, s.size() - v.position);
      for (size_t k = 0; k < n; ++k) out[i + k] += s[v.position + k] * v.volume;
      i += n;
      v.position += n;
      tap_.clipSamples += n;
      if (v.position >= s.size() && v.loop) v.position = 0;
    }
  }
  for (float& x : out) {
    x = std::clamp(x, -1.0f, 1.0f);
    tap_.peak = std::max(tap_.peak, std::fabs(x));
  }
  tap_.framesMixed += out.size();
  dropFinished();
}

void Mixer::skip(uint64_t frames) {
  for (auto& v : voices_) {
    const size_t len = v.clip->samples.size();
    // Lands where mix would: position 3 plus 6 frames in a 4-sample loop gives 9 % 4 = 1.
    if (v.loop) v.position = static_cast<size_t>((v.position + frames) % len);
    else v.position = static_cast<size_t>(std::min<uint64_t>(len, v.position + frames));
  }
  tap_.framesMixed += frames;
  dropFinished();
}

void Mixer::dropFinished() {
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.clip->samples.size(); });
}

}  // namespace fp
