/*
 * Looks a clip up by its reference text, loads it on a miss, and stores the outcome under that
 * text.
 */
#include "platform/audio/clip_cache.h"

#include "platform/core/log.h"

namespace fp {

AudioClipPtr ClipCache::get(const AssetRef& ref) {
  if (ref.empty()) return nullptr;
  const std::string key = ref.text();
  // Tests for the key, not the pointer, so a stored nullptr is a hit too.
  if (auto it = clips_.find(key); it != clips_.end()) return it->second;
  AudioClipPtr clip;
  std::string error;
  if (ref.kind != "audio") {
    error = "not an audio reference";
  } else if (auto path = assets_.pathInContent("audio/" + ref.name)) {
    clip = loadWavFile(*path, rate_, &error);
  } else {
    error = "outside the content folder";
  }
  if (!clip) log_.warning("Sound " + key + " not loaded: " + error);
  clips_.emplace(key, clip);
  return clip;
}

}  // namespace fp
