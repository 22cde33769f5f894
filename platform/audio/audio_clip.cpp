/*
 * Loads a WAV file whole, then runs it through an SDL audio stream that changes sample format,
 * channel count and rate in one go. Each failure returns through `fail`, while the two owners
 * above free SDL's memory.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>

namespace fp {

namespace {

// Frees what SDL_LoadWAV allocated, on every path.
struct WavBuffer {
  Uint8* data = nullptr;
  Uint32 length = 0;
  ~WavBuffer() {
    if (data) SDL_FreeWAV(data);
  }
};

struct StreamDeleter {
  void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

}  // namespace

AudioClipPtr loadWavFile(const std::filesystem::path& file, int sampleRate, std::string* error) {
  auto fail = [&](std::string why) -> AudioClipPtr {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (sampleRate <= 0) return fail("bad sample rate");
  SDL_AudioSpec format{};
  WavBuffer wav;
  if (!SDL_LoadWAV(file.string().c_str(), &format, &wav.data, &wav.length))
    return fail(std::string("not a readable WAV file: ") + SDL_GetError());
  if (format.channels == 0) return fail("WAV file without channels");

  std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(
      SDL_NewAudioStream(format.format, format.channels, format.freq, AUDIO_F32SYS, 1, sampleRate));
  if (!stream) return fail(std::string("cannot convert: ") + SDL_GetError());
  // The flush marks the end of the input. Without it the stream may hold back the last samples
  // while resampling, and the clip would lose its tail.
  if (SDL_AudioStreamPut(stream.get(), wav.data, static_cast<int>(wav.length)) != 0 ||
      SDL_AudioStreamFlush(stream.get()) != 0)
    return fail(std::string("cannot convert: ") + SDL_GetError());

  auto clip = std::make_shared<AudioClip>();
  clip->name = file.filename().string();
  clip->sampleRate = sampleRate;
  // The stream counts bytes, the vector floats: 176400 bytes become 44100 samples, one second at
  // 44100 Hz.
  clip->samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream.get())) / sizeof(float));
  const int got = SDL_AudioStreamGet(stream.get(), clip->samples.data(),
                                     static_cast<int>(clip->samples.size() * sizeof(float)));
  if (got < 0) return fail(std::string("cannot convert: ") + SDL_GetError());
  // Trims the clip to what was really delivered, so no zeros are left at the end if the stream
  // gave less.
  clip->samples.resize(static_cast<size_t>(got) / sizeof(float));
  return clip;
}

}  // namespace fp
