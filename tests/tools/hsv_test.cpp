// Hue, saturation and value against the named colours and back.
#include <gtest/gtest.h>

#include "platform/core/colors.h"
#include "tools/hsv.h"

namespace fp::test {
namespace {

// Checks rgbToHsv and hsvToRgb against a table in both directions, then with input outside 0 to 1
// and over a sweep of hues. Hue is a fraction of a full turn, so red is 0, green 1/3 and blue 2/3.
TEST(Hsv, NamedColoursHaveTheirHues) {
  struct Case {
    Color rgb;
    Hsv hsv;
  };
  // Greys have no hue, so hue 0 is expected for them. For (0.5, 0.25, 0.25) the saturation is (0.5
  // - 0.25) / 0.5 = 0.5.
  const Case cases[] = {
      {colors::red, {0, 1, 1}},           {{1, 1, 0, 1}, {1 / 6.f, 1, 1}}, {colors::green, {1 / 3.f, 1, 1}},
      {colors::cyan, {0.5f, 1, 1}},       {colors::blue, {2 / 3.f, 1, 1}}, {colors::magenta, {5 / 6.f, 1, 1}},
      {colors::white, {0, 0, 1}},         {colors::black, {0, 0, 0}},      {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.5f}},
      {{0.5f, 0.25f, 0.25f, 1}, {0, 0.5f, 0.5f}}, {{1, 0, 0.5f, 1}, {11 / 12.f, 1, 1}},
  };
  for (const Case& c : cases) {
    const Hsv h = rgbToHsv(c.rgb);
    EXPECT_NEAR(h.h, c.hsv.h, 1e-5f) << c.rgb.r << ", " << c.rgb.g << ", " << c.rgb.b;
    EXPECT_NEAR(h.s, c.hsv.s, 1e-5f);
    EXPECT_NEAR(h.v, c.hsv.v, 1e-5f);
    const Color back = hsvToRgb(c.hsv);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], c.rgb[i], 1e-5f);
    EXPECT_EQ(back.a, 1.0f);
  }
}

TEST(Hsv, HueWrapsAndSaturationAndValueAreHeldInRange) {
  EXPECT_NEAR(hsvToRgb(1, 1, 1).r, 1, 1e-6f);
  EXPECT_NEAR(hsvToRgb(1, 1, 1).g, 0, 1e-6f);
  // 4/3 wraps to 1/3, green; -1/3 wraps to 2/3, blue.
  EXPECT_NEAR(hsvToRgb(4 / 3.f, 1, 1).g, 1, 1e-5f);
  EXPECT_NEAR(hsvToRgb(-1 / 3.f, 1, 1).b, 1, 1e-5f);
  const Color c = hsvToRgb(0, 2, 2);
  EXPECT_EQ(c, Color(1, 0, 0, 1));
  // Stops short of 1, which would come back as 0.
  for (float h = 0; h < 1; h += 0.01f) {
    const Hsv back = rgbToHsv(hsvToRgb(h, 0.7f, 0.9f));
    EXPECT_NEAR(back.h, h, 1e-4f);
    EXPECT_NEAR(back.s, 0.7f, 1e-5f);
    EXPECT_NEAR(back.v, 0.9f, 1e-5f);
  }
}

}  // namespace
}  // namespace fp::test
