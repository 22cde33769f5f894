/*
 * Checks UTF-8 decoding, encoding and stepping on text that mixes characters of one to four bytes.
 */
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

namespace fp {
namespace {

TEST(Utf8, DecodesGermanLettersAndCountsCharacters) {
  const std::string s = "äöüß€😀";
  size_t len = 0;
  EXPECT_EQ(utf8::decode(s, 0, len), U'ä');
  EXPECT_EQ(len, 2u);
  // Four letters of two bytes put '€' at byte 8, and its three bytes put the emoji at 11.
  EXPECT_EQ(utf8::decode(s, 6, len), U'ß');
  EXPECT_EQ(utf8::decode(s, 8, len), U'€');
  EXPECT_EQ(len, 3u);
  EXPECT_EQ(utf8::decode(s, 11, len), U'😀');
  EXPECT_EQ(len, 4u);
  EXPECT_EQ(utf8::length(s), 6u);
  EXPECT_EQ(utf8::byteOffset(s, 4), 8u);
  EXPECT_EQ(utf8::byteOffset(s, 99), s.size());
}

TEST(Utf8, MalformedBytesBecomeReplacementOneByteEach) {
  const std::string cases[] = {"\xff", "\xc3", "\xe2\x82", "\xc0\xaf" /* overlong */, "\xed\xa0\x80" /* surrogate */};
  for (const auto& s : cases) {
    size_t len = 0;
    EXPECT_EQ(utf8::decode(s, 0, len), 0xFFFDu) << s.size();
    // Stepping by one byte even after a truncated sequence lets decoding pick up again at the next
    // byte.
    EXPECT_EQ(len, 1u);
  }
}

TEST(Utf8, EncodesAndWalksBoundaries) {
  std::string s;
  for (char32_t c : {U'a', U'ä', U'€', U'😀'}) utf8::append(s, c);
  EXPECT_EQ(s, "aä€😀");
  EXPECT_EQ(utf8::nextBoundary(s, 1), 3u);
  EXPECT_EQ(utf8::prevBoundary(s, 3), 1u);
  // The characters start at bytes 0, 1, 3 and 6, and the text ends at 10.
  EXPECT_EQ(utf8::prevBoundary(s, s.size()), 6u);
  EXPECT_EQ(utf8::prevBoundary(s, 0), 0u);
  // One past the last code point, 0x10FFFF, so the bytes of U+FFFD come out instead.
  EXPECT_EQ(utf8::encode(0x110000), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace fp
