/*
 * Feeds argument lists to parseOptions and checks the Options it fills in or the error it returns.
 * An empty result means success, so the good cases assert that first and then read the fields. The
 * error cases check which argument is blamed and a fragment of the message, which leaves the rest
 * of the wording free. resolveDataDir is tested with an Options that was never parsed.
 */
#include <gtest/gtest.h>

#include "app/options.h"
#include "course/types.h"

namespace fp::app {
namespace {

TEST(Options, ParsesEveryOption) {
  Options o;
  const auto err = parseOptions({"--scene", "lesson1", "--device", "desktop", "--lang", "en", "--data-dir", "/tmp/d",
                                 "--store", "http://127.0.0.1:9000", "--headless", "--size", "640x480", "--fixed-dt",
                                 "0.02", "--frames", "30", "--input-script", "s.txt", "--screenshot", "a.png",
                                 "--dump-state", "d.json", "--verbose"},
                                o);
  ASSERT_FALSE(err) << err->message;
  EXPECT_EQ(o.scene, "lesson1");
  EXPECT_EQ(o.device, MyDeviceType::Desktop);
  EXPECT_EQ(o.language, Language::English);
  // The argument had no trailing slash; parsing adds it.
  EXPECT_EQ(o.storeUrl, "http://127.0.0.1:9000/");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 480);
  EXPECT_DOUBLE_EQ(*o.fixedDt, 0.02);
  EXPECT_EQ(*o.frames, 30);
  EXPECT_EQ(o.inputScript->string(), "s.txt");
  EXPECT_EQ(o.dumpState->string(), "d.json");
  EXPECT_TRUE(o.verbose);
}

// The touch mode answers to both of its names, and the help text names both.
TEST(Options, TouchAndMobileAreOneMode) {
  for (const char* name : {"touch", "mobile"}) {
    Options o;
    const auto err = parseOptions({"--device", name}, o);
    ASSERT_FALSE(err) << name << ": " << err->message;
    EXPECT_EQ(o.device, MyDeviceType::Mobile) << name;
  }
  const std::string help = usageText();
  for (const char* word : {"--device", "xr", "desktop", "touch", "mobile", "--verbose"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  Options o;
  EXPECT_FALSE(o.verbose);
}

// `position` counts from 1 within `args`. A bad value is blamed itself, so "vr" after two other
// arguments gives 3, while a missing value is blamed on its option, which gives 1 for a lone
// "--scene".
struct Bad {
  std::vector<std::string> args;
  int position;
  const char* text;
};

TEST(Options, ErrorsNameTheArgument) {
  // "0x0" has the right shape but is refused for its zero sizes, and "--headless" after "--scene"
  // is not swallowed as a scene name.
  const Bad cases[] = {
      {{"--frobnicate"}, 1, "unknown option"},
      {{"--headless", "--device", "vr"}, 3, "unknown device"},
      {{"--lang", "fr"}, 2, "unknown language"},
      {{"--size", "1280"}, 2, "WxH"},
      {{"--size", "0x0"}, 2, "WxH"},
      {{"--fixed-dt", "-1"}, 2, "fixed-dt"},
      {{"--frames", "ten"}, 2, "whole number"},
      {{"--scene"}, 1, "needs a value"},
      {{"--scene", "--headless"}, 1, "needs a value"},
      {{"--store", "ftp://x"}, 2, "http"},
  };
  for (const auto& c : cases) {
    Options o;
    const auto err = parseOptions(c.args, o);
    ASSERT_TRUE(err) << c.args[0];
    EXPECT_EQ(err->position, c.position) << c.args[0];
    EXPECT_NE(err->message.find(c.text), std::string::npos) << err->message;
  }
}

TEST(Options, DataDirFollowsXdg) {
  Options o;
  ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(resolveDataDir(o), std::filesystem::path("/tmp/xdg/fluchtpunkt"));
  // The variable is still set here, so this shows that an explicit directory wins over it.
  o.dataDir = "/tmp/explicit";
  EXPECT_EQ(resolveDataDir(o), std::filesystem::path("/tmp/explicit"));
}

}  // namespace
}  // namespace fp::app
