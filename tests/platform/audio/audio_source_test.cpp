/*
 * Plays short constant-value clips through audio sources and reads the mixed samples back, so each
 * expected number is a plain sum of clip value times volume. Most tests build a world without an
 * audio device and pull frames from the mixer by hand; time for the voices then passes only by
 * mixing. The device tests open one through SDL and step the world instead. The last test loads
 * the clips that ship with the content.
 */
#include <gtest/gtest.h>


#include <filesystem>

#include "tests/platform/audio/audio_fixture.h"

namespace fp::test {
namespace {

TEST(AudioSource, PlayedClipReachesTheMixer) {
  SoundWorld w;
  AudioSource& s = w.source("half.wav");
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  auto out = w.mix(64);
  // The tolerance covers the 16-bit file: 0.5 is stored as 16383, slightly less than half of full
  // scale.
  for (float x : out) ASSERT_NEAR(x, 0.5f, 1e-3f);
  EXPECT_EQ(w.audio->mixer().tap().clipSamples, 64u);
}

TEST(AudioSource, ClipEndsAfterItsLength) {
  SoundWorld w;
  AudioSource& s = w.source("short.wav");
  s.Play();
  auto out = w.mix(150);
  // Frame 99 is the last of the clip's 100. The frame after it is compared exactly, since with no
  // voice left the output is plain zero.
  EXPECT_NEAR(out[99], 0.5f, 1e-3f);
  EXPECT_EQ(out[100], 0.0f) << "nothing after the clip's 100 frames";
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, LoopStartsOverAtTheEnd) {
  SoundWorld w;
  AudioSource& s = w.source("short.wav", true);
  s.Play();
  // Two and a half passes over the 100 frames, so the last sample comes from the third.
  auto out = w.mix(250);
  EXPECT_NEAR(out[249], 0.5f, 1e-3f);
  EXPECT_TRUE(s.isPlaying());
}

// Frames 0 to 99 hold 0.25 + 0.5 = 0.75, and from frame 100 only the loop's 0.25 is left. The
// one-shot is counted apart from the main clip, so isPlaying still speaks for the loop.
TEST(AudioSource, OneShotPlaysOverTheLoopAndEndsAlone) {
  SoundWorld w;
  AudioSource& s = w.source("quarter.wav", true);
  s.Play();
  s.PlayOneShot(AssetRef{"audio", "short.wav"});
  EXPECT_EQ(s.oneShotsPlaying(), 1u);
  auto out = w.mix(200);
  EXPECT_NEAR(out[0], 0.75f, 1e-3f) << "loop and one-shot add up";
  EXPECT_NEAR(out[99], 0.75f, 1e-3f);
  EXPECT_NEAR(out[100], 0.25f, 1e-3f) << "the loop goes on after the one-shot";
  EXPECT_EQ(s.oneShotsPlaying(), 0u);
  EXPECT_TRUE(s.isPlaying()) << "a one-shot does not replace the clip";
}

TEST(AudioSource, StopEndsTheClipAndItsOneShots) {
  SoundWorld w;
  AudioSource& s = w.source("half.wav", true);
  AudioSource& other = w.source("quarter.wav", true);
  s.Play();
  s.PlayOneShot(AssetRef{"audio", "half.wav"});
  other.Play();
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.oneShotsPlaying(), 0u);
  auto out = w.mix(32);
  // Had the loop or the one-shot survived Stop, its 0.5 would be added here.
  EXPECT_NEAR(out[0], 0.25f, 1e-3f) << "another source plays on";
  EXPECT_TRUE(other.isPlaying());
}

TEST(AudioSource, DisablingTheSourceStopsIt) {
  SoundWorld w;
  AudioSource& s = w.source("half.wav", true);
  s.Play();
  s.setEnabled(false);
  EXPECT_FALSE(s.isPlaying());
  // Checked without mixing first: the voice has to leave the mixer when the source is disabled,
  // not at the next mix.
  EXPECT_EQ(w.audio->mixer().voiceCount(), 0u);
}

// The expected value is for two voices of 0.5, the clip and a one-shot, so it comes to 2 * 0.5 *
// volume: 0.25 gives 0.25. A volume of -1 gives silence, not an inverted signal.
struct VolumeCase {
  float volume;
  float expected;
};
class AudioVolume : public testing::TestWithParam<VolumeCase> {};

TEST_P(AudioVolume, ScalesTheSamples) {
  SoundWorld w;
  AudioSource& s = w.source("half.wav");
  s.volume = GetParam().volume;
  s.Play();
  s.PlayOneShot(AssetRef{"audio", "half.wav"});
  auto out = w.mix(16);
  EXPECT_NEAR(out[0], GetParam().expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Volumes, AudioVolume,
                         testing::Values(VolumeCase{1, 1.0f}, VolumeCase{0.5f, 0.5f}, VolumeCase{0.25f, 0.25f},
                                         VolumeCase{0, 0.0f}, VolumeCase{2, 1.0f} /* clamped to 1 */,
                                         VolumeCase{-1, 0.0f}));

// The source is not started again after the change, so the second mix shows that the volume is
// applied to a voice already running.
TEST(AudioSource, VolumeChangeReachesVoicesThatPlay) {
  SoundWorld w;
  AudioSource& s = w.source("half.wav", true);
  s.Play();
  EXPECT_NEAR(w.mix(8)[0], 0.5f, 1e-3f);
  s.volume = 0.5f;
  EXPECT_NEAR(w.mix(8)[0], 0.25f, 1e-3f);
}

TEST(AudioMixer, LoudVoicesAreClampedNotWrapped) {
  SoundWorld w;
  AudioSource& s = w.source("half.wav");
  for (int i = 0; i < 4; ++i) s.PlayOneShot(AssetRef{"audio", "half.wav"});
  auto out = w.mix(8);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(w.audio->mixer().tap().peak, 1.0f);
}

TEST(AudioSource, MissingClipIsLoggedOnceAndPlaysNothing) {
  SoundWorld w;
  AudioSource& s = w.source("nope.wav");
  s.Play();
  s.Play();
  s.PlayOneShot(AssetRef{"audio", "nope.wav"});
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(w.audio->mixer().voiceCount(), 0u);
  // Three requests, one warning: a clip that failed is not reported again on later plays or
  // one-shots.
  EXPECT_EQ(w.tw->warnings("audio:nope.wav"), 1u);
}

TEST(AudioSource, FileThatIsNoWavIsLoggedAndPlaysNothing) {
  SoundWorld w;
  // Begins with the right RIFF tag but has no valid header after it, so the tag alone is not
  // enough for a clip to load.
  w.folder.write("audio/broken.wav", "RIFF....not a wave at all");
  AudioSource& s = w.source("broken.wav");
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(w.tw->warnings("audio:broken.wav"), 1u);
}

TEST(AudioSource, ClipOutsideTheContentFolderIsRefused) {
  SoundWorld w;
  AudioSource& s = w.source("../../etc/passwd");
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  // Matches on the reason, which tells a refused path from a file that is simply missing.
  EXPECT_EQ(w.tw->warnings("outside the content folder"), 1u);
}

TEST(AudioSource, PlayOnAwakeStartsTheClipWhenEnabled) {
  SoundWorld w;
  Node* n = (*w.tw)->createNode("Ambience");
  // Inactive before the component is added, so that the clip can be set before playOnAwake takes
  // effect. The fixture's source() is not used because it turns playOnAwake off.
  n->setActive(false);
  auto* s = n->addComponent<AudioSource>();
  s->clip = AssetRef{"audio", "half.wav"};
  EXPECT_FALSE(s->isPlaying());
  n->setActive(true);
  EXPECT_TRUE(s->isPlaying());
}

// A plain TestWorld gets no AudioService here, so each call has to cope with finding none.
TEST(AudioSource, WithoutAudioServiceNothingHappens) {
  TestWorld tw;
  Node* n = tw->createNode("Speaker");
  auto* s = n->addComponent<AudioSource>();
  s->clip = AssetRef{"audio", "greeting.wav"};
  s->Play();
  s->PlayOneShot(AssetRef{"audio", "greeting.wav"});
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

// Through SDL's dummy driver: the device opens, and a frame queues mixed clip samples.
TEST(AudioDevice, ClipPlaysThroughTheDummyDriver) {
  // Has to come before the world, whose audio service opens the device while it is being built,
  // and is destroyed after it.
  AudioDriverChoice dummy("dummy");
  SoundWorld w(true);
  ASSERT_TRUE(w.audio->hasDevice());
  EXPECT_TRUE(w.tw->log().contains("Sound on dummy"));
  AudioSource& s = w.source("half.wav");
  s.Play();
  // Nobody calls mix() here: stepping the world is what makes the service mix and queue samples.
  w.tw->step(1, 0.02);
  const MixerTap& tap = w.audio->mixer().tap();
  EXPECT_GT(tap.clipSamples, 0u);
  EXPECT_NEAR(tap.peak, 0.5f, 1e-3f);
  EXPECT_GT(tap.framesMixed, 0u);
}

TEST(AudioDevice, NoDeviceMeansSilenceAndOneInfoLine) {
  AudioDriverChoice none("no-such-driver");
  SoundWorld w(true);
  EXPECT_FALSE(w.audio->hasDevice());
  size_t lines = 0;
  for (auto& l : w.tw->log().lines()) lines += l.text.find("No sound") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1u);
  EXPECT_EQ(w.tw->warnings("sound"), 0u) << "no warning: a machine without sound is normal";
  AudioSource& s = w.source("half.wav");  // 0.1 s
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  // 0.06 s of the 0.1 s clip; the three steps further down bring it to 0.12 s and end it. Game
  // code waiting for a sound to finish therefore works without a device as well.
  w.tw->step(3, 0.02);
  EXPECT_TRUE(s.isPlaying()) << "silent voices keep time with the frames";
  EXPECT_EQ(w.audio->mixer().tap().clipSamples, 0u) << "nothing was mixed";
  w.tw->step(3, 0.02);
  EXPECT_FALSE(s.isPlaying());
}

// The clips the content ships: all load, short and small.
TEST(AudioClips, ShippedClipsLoad) {
  const auto dir = TestWorld().world().assets().path("audio");
  size_t count = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".wav") continue;
    ++count;
    std::string err;
    auto clip = loadWavFile(e.path(), 22050, &err);
    // Has to stop the test on failure, since the lines below dereference the clip.
    ASSERT_TRUE(clip) << e.path() << ": " << err;
    EXPECT_FALSE(clip->samples.empty()) << e.path();
    EXPECT_LT(clip->seconds(), 1.0) << e.path();
    EXPECT_LT(std::filesystem::file_size(e.path()), 50u * 1024u) << e.path();
  }
  // Keeps the test from passing on an empty folder, where the loop would check nothing.
  EXPECT_GE(count, 6u);
}

}  // namespace
}  // namespace fp::test
