// Reading numbers and vectors from text, as tables of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "webstore/file_manager.h"

namespace fp {
namespace {

TEST(FileManagerGetFloat, ReadsDecimalNumbersElseTheDefault) {
  struct Case {
    const char* text;
    float want;  // -99 is the default
  };
  const Case cases[] = {
      {"1.5", 1.5f},     {"-2", -2.0f},   {"  3.25 ", 3.25f}, {"+4", 4.0f},      {"1e3", 1000.0f},
      {"0", 0.0f},       {"-0.5", -0.5f}, {".5", 0.5f},       {"", -99},         {"   ", -99},
      {"abc", -99},      {"1,5", -99},    {"1.5x", -99},      {"1 2", -99},      {"nan", -99},
      {"inf", -99},      {"-inf", -99},   {"1e999", -99},     {"0x10", -99},     {"++1", -99},
      {"+", -99},        {"-", -99},      {"+ 1", -99},
  };
  for (const auto& c : cases) EXPECT_EQ(FileManager::GetFloat(c.text, -99), c.want) << "'" << c.text << "'";
}

TEST(FileManagerGetVector, ReadsThreeNumbersBetweenBracketsElseTheDefault) {
  const Vec3 d{7, 8, 9};
  struct Case {
    const char* text;
    Vec3 want;
  };
  const Case cases[] = {
      {"(1.5, -2, 0)", {1.5f, -2, 0}},
      {"(1,2,3)", {1, 2, 3}},
      {"( 1 , 2 , 3 )", {1, 2, 3}},
      {"[4, 5, 6]", {4, 5, 6}},           // any brackets: the first and last characters go
      {"(1, 2, 3, 4)", {1, 2, 3}},        // the first three pieces count
      {"(1, 2)", d},                      // too few pieces
      {"(1, x, 3)", d},                   // a piece that is no number
      {"(1, , 3)", d},                    // an empty piece
      {"(1, 2, nan)", d},                 // not a finite number
      {"1, 2, 3", d},                     // no brackets: "1" and "3" lose a digit, and ", 2, " is no vector
      {"()", d},
      {"(", d},
      {"", d},
  };
  for (const auto& c : cases) EXPECT_EQ(FileManager::GetVector(c.text, d), c.want) << "'" << c.text << "'";
}

}  // namespace
}  // namespace fp
