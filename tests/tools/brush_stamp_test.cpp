// Stamping a square brush into a picture: which pixels one stamp colours (the edges of the
// picture and brushes as large as or larger than it included), and how many stamps a
// stroke between two frames puts down.
#include <gtest/gtest.h>

#include "tools/brush_stamp.h"
#include "tools/texture_pick.h"

namespace fp::test {
namespace {

const Color kPaper{1, 1, 1, 1}, kInk{1, 0, 0, 1};

struct StampCase {
  int width, height, brush;
  Vec2 uv;
  int x0, x1, y0, y1;  // the coloured pixels: [x0, x1) x [y0, y1), rows counted upwards
};

// One stamp, as the first frame of a stroke puts it at (u * width, v * height).
Image stampOnce(const StampCase& c) {
  Image picture(c.width, c.height, kPaper);
  const Image stamp(c.brush, c.brush, kInk);
  const Vec2 at(c.uv.x * static_cast<float>(c.width), c.uv.y * static_cast<float>(c.height));
  const auto centres = stampCentres(at, at, c.brush, c.width, c.height);
  EXPECT_EQ(centres.size(), 1u) << "the first frame of a stroke puts one stamp";
  for (const Vec2& centre : centres) writeStamp(picture, stamp, centre);
  return picture;
}

TEST(BrushStamp, AStampColoursExactlyItsSquareHeldInsideThePicture) {
  const StampCase cases[] = {
      {32, 32, 3, {0.5f, 0.5f}, 14, 17, 14, 17},    // odd brush: centre 16 -> corner 14.5, down to 14
      {32, 32, 4, {0.5f, 0.5f}, 14, 18, 14, 18},    // even brush: centre 16 -> corner 14
      {32, 32, 3, {0, 0}, 0, 3, 0, 3},              // bottom-left corner: shifted inwards
      {32, 32, 3, {1, 1}, 29, 32, 29, 32},          // top-right corner
      {32, 20, 9, {0, 1}, 0, 9, 11, 20},            // top-left of a wide picture
      {32, 20, 9, {1, 0}, 23, 32, 0, 9},            // bottom-right
      {32, 20, 9, {0.5f, 0.02f}, 11, 20, 0, 9},     // near the bottom edge
      {9, 9, 9, {0.3f, 0.8f}, 0, 9, 0, 9},          // brush as large as the picture
      {8, 6, 9, {0.9f, 0.1f}, 0, 8, 0, 6},          // brush larger than the picture: clipped
      {6, 20, 9, {0.5f, 0.5f}, 0, 6, 5, 14},        // wider than the picture only: clipped sideways
      {20, 6, 9, {0.25f, 0.5f}, 0, 9, 0, 6},        // taller than the picture only
      {1, 1, 9, {0.5f, 0.5f}, 0, 1, 0, 1},          // a one-pixel picture
  };
  for (const StampCase& c : cases) {
    const Image picture = stampOnce(c);
    ASSERT_EQ(picture.rgba.size(), static_cast<size_t>(c.width * c.height * 4)) << "the picture keeps its size";
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        if (texel(picture, x, y) != (inside ? kInk : kPaper)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c.width << "x" << c.height << " brush " << c.brush << " at (" << c.uv.x << ", " << c.uv.y << ")";
  }
}

TEST(BrushStamp, AStrokePutsAStampEveryHalfBrush) {
  struct Case {
    Vec2 from, to;
    int brush;
    size_t stamps;
  };
  const Case cases[] = {
      {{10, 50}, {55, 50}, 9, 10},  // 45 pixels with a 9-pixel brush
      {{10, 50}, {10, 50}, 9, 1},   // standing still: one stamp
      {{10, 50}, {18, 50}, 9, 1},   // less than a brush
      {{10, 50}, {19, 50}, 9, 2},   // one brush
      {{10, 10}, {40, 50}, 5, 20},  // 50 pixels on a slant
      {{10, 50}, {20, 50}, 0, 20},  // a brush below one pixel counts as one
  };
  for (const Case& c : cases) {
    const auto centres = stampCentres(c.from, c.to, c.brush, 100, 100);
    ASSERT_EQ(centres.size(), c.stamps) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    EXPECT_EQ(centres.front(), c.from) << "the first stamp sits on the last position";
    for (size_t i = 1; i < centres.size(); ++i)
      EXPECT_NEAR(glm::distance(centres[i], centres[i - 1]), glm::distance(c.from, c.to) / static_cast<float>(c.stamps), 1e-4f);
  }
}

TEST(BrushStamp, StampsOfAStrokeAlongTheBorderAreShiftedInwards) {
  const auto centres = stampCentres({0, 0}, {45, 0}, 9, 64, 64);
  ASSERT_EQ(centres.size(), 10u);
  for (const Vec2& c : centres) {
    EXPECT_GE(c.x, 4.5f);
    EXPECT_EQ(c.y, 4.5f) << "the whole stamp lies inside";
  }
}

}  // namespace
}  // namespace fp::test
