// AudioClip: a sound loaded into memory as mono float samples at the mixer's rate, so
// the mixer only adds. Clips are shared (the cache and every voice playing one hold it)
// and never change after loading. Loading needs no audio device.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fp {

struct AudioClip {
  std::string name;
  int sampleRate = 0;
  std::vector<float> samples;  // mono, in [-1, 1]
  double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Reads a WAV file (any format SDL reads) and converts it to mono float at `sampleRate`.
// On failure nullptr and `error` says why.
AudioClipPtr loadWavFile(const std::filesystem::path& file, int sampleRate, std::string* error);

}  // namespace fp
