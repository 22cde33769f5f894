/*
 * Round-trips images through PNG in memory and on disk, and checks that failures return false or
 * empty with a reason and do not damage an existing file. The file tests work in a per-process
 * temporary folder that they delete at their end. The last test covers pixel access and sampling
 * on the image type itself.
 */
#include "platform/render/png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fp {
namespace {

// The process id keeps parallel test runs apart. Tests within one process share the path, so each
// removes the folder when done; a leftover file would upset the count of 1 below.
std::filesystem::path tempDir() {
  auto d = std::filesystem::temp_directory_path() / ("fp_png_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(d);
  return d;
}

TEST(Png, EncodeDecodeRoundTrip) {
  Image img(3, 2, {0, 0, 0, 1});
  img.setPixel(0, 0, {1, 0, 0, 1});
  // Opposite corners of a 3 by 2 image, so swapped axes or flipped rows would change the result.
  img.setPixel(2, 1, {0, 0, 1, 0.5f});
  auto bytes = encodePng(img);
  ASSERT_FALSE(bytes.empty());
  auto back = decodeImage(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgba, img.rgba);
}

TEST(Png, GarbageIsRejectedWithAReason) {
  std::string why;
  EXPECT_FALSE(decodeImage({1, 2, 3, 4, 5}, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(decodeImage({}, &why));
}

TEST(Png, SaveWritesAtomicallyAndLeavesNoTemporaryFile) {
  const auto dir = tempDir();
  const auto file = dir / "shot.png";
  Image img(4, 4, {0.2f, 0.4f, 0.6f, 1});
  std::string why;
  ASSERT_TRUE(savePng(img, file, &why)) << why;
  auto back = loadImageFile(file, &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->rgba, img.rgba);
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
  // One entry means the picture alone: a temporary file left behind would make it 2.
  EXPECT_EQ(files, 1);
  std::filesystem::remove_all(dir);
}

TEST(Png, FailedSaveKeepsTheEarlierFile) {
  const auto dir = tempDir();
  const auto file = dir / "keep.png";
  ASSERT_TRUE(savePng(Image(2, 2, {1, 1, 1, 1}), file));
  std::string why;
  EXPECT_FALSE(savePng(Image(), file, &why));  // nothing to encode
  auto back = loadImageFile(file);
  ASSERT_TRUE(back);
  // Width 2 is the first picture's, so the failed save did not truncate or replace it.
  EXPECT_EQ(back->width, 2);
  EXPECT_FALSE(savePng(Image(2, 2), "/proc/fp_no_such_dir/x.png", &why));
  std::filesystem::remove_all(dir);
}

TEST(Image, PixelAccessIsBoundsSafeAndSampleUsesVUp) {
  Image img(2, 2, {0, 0, 0, 1});
  img.setPixel(0, 0, {1, 0, 0, 1});  // top left
  img.setPixel(5, 5, {1, 1, 1, 1});  // ignored
  // Outside reads give transparent black, distinguishable from the fill colour by alpha 0 instead
  // of 1.
  EXPECT_EQ(img.pixel(-1, 0), Color(0, 0, 0, 0));
  EXPECT_NEAR(img.sample({0, 1}).r, 1.0f, 1e-6f);  // v = 1 is the top row
  EXPECT_NEAR(img.sample({0, 0}).r, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace fp
