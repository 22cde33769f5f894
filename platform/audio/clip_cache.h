// ClipCache: audio clips by their asset reference ("audio:steps.wav" is the file
// content/audio/steps.wav), loaded once and shared. A clip that cannot be loaded is
// reported once with its reference and the reason, and is then answered as nullptr
// without reading the file again. Main thread only.
#pragma once

#include <map>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/core/assets.h"

namespace fp {

class Log;

class ClipCache {
 public:
  ClipCache(Assets& assets, Log& log, int sampleRate) : assets_(assets), log_(log), rate_(sampleRate) {}

  // The clip, or nullptr for an empty, unknown or unreadable reference.
  AudioClipPtr get(const AssetRef& ref);
  size_t size() const { return clips_.size(); }

 private:
  Assets& assets_;
  Log& log_;
  int rate_;
  std::map<std::string, AudioClipPtr> clips_;  // by reference text; nullptr: failed before
};

}  // namespace fp
