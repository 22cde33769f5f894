// Sounds in the running program: opening the left hand menu in the simulated headset
// plays the menu's opening clip through the menu's own sound source. With SDL's dummy
// driver the clip's samples reach the mixer; with no device the run is silent and says so
// once in the log, never as a warning on the console.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/run_program.h"
#include "tests/e2e/xr_script.h"

namespace fp::e2e {
namespace {

using Json = nlohmann::json;

struct SoundRun {
  ProgramRun r;
  RunResult result;
  Json dump;
  void go(const std::string& script) {
    const auto file = r.write("s.txt", script);
    result = r.run({"--headless", "--device", "xr", "--fixed-dt", "0.02", "--frames", "200", "--scene", "objects_demo",
                    "--input-script", file.string(), "--dump-state", r.file("end.json").string()});
    if (auto d = r.readJson("end.json")) dump = *d;
  }
};

const std::string kOpenMenu =
    handAt(0.05, "left", {-0.2f, 1.1f, 0.3f}) + at(0.6, "xr left press primary") + at(1.2, "quit");

TEST(Sound, OpeningTheHandMenuPlaysItsClip) {
  SoundRun run;
  run.go(kOpenMenu);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  ASSERT_TRUE(run.dump.contains("audio")) << "the dump tells what the mixer did";
  const Json& audio = run.dump["audio"];
  EXPECT_GE(audio["voicesStarted"].get<int>(), 1) << "the menu's opening clip started";
  EXPECT_FALSE(logHas(run.dump, "not loaded")) << "every clip the scene names is shipped";
  const auto* menu = findNode(run.dump, "XR Origin/LeftHand Controller/Left Hand Menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(hasComponent(*menu, "AudioSource"));
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (driver && std::string(driver) == "dummy") {
    EXPECT_TRUE(audio["device"].get<bool>());
    EXPECT_GT(audio["clipSamples"].get<long>(), 0) << "the clip's samples reached the mixer";
    EXPECT_GT(audio["peak"].get<double>(), 0.01);
  }
}

TEST(Sound, WithoutADeviceTheRunIsSilentAndQuiet) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SoundRun run;
  run.go(kOpenMenu);
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  for (const char* word : {"Sound", "sound", "ALSA", "audio"})
    EXPECT_EQ(run.result.output.find(word), std::string::npos) << "nothing about sound on the console:\n"
                                                               << run.result.output;
  EXPECT_FALSE(run.dump["audio"]["device"].get<bool>());
  EXPECT_TRUE(logHas(run.dump, "No sound"));
  EXPECT_EQ(run.dump["audio"]["clipSamples"].get<long>(), 0);
}

}  // namespace
}  // namespace fp::e2e
