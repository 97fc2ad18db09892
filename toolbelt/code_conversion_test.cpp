/*
 * Pins the number and code conversions at their edges: values too large for the digits, negative
 * values, and texts that are short, long or hold other characters. The round trip over 0 to 511
 * covers every nine-bit code, while the tables cover input that cannot come back unchanged.
 */
#include <gtest/gtest.h>

#include "toolbelt/library.h"

namespace toolbelt {
namespace {

TEST(CodeConversion, NineBitCodesOfNumbers) {
  // 300 is 256 + 32 + 8 + 4. Values above 511 give all ones instead of wrapping round, and
  // negative ones give all zeros.
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "000000000"},   {1, "000000001"},   {256, "100000000"}, {300, "100101100"},
      {511, "111111111"}, {1000, "111111111"}, {-5, "000000000"}, {INT32_MIN, "000000000"},
      {INT32_MAX, "111111111"},
  };
  for (const auto& [value, code] : cases) EXPECT_EQ(ConvertToBinary09(value), code) << value;
}

TEST(CodeConversion, EveryNineBitValueComesBack) {
  for (std::int32_t v = 0; v <= 511; ++v) {
    ASSERT_EQ(Convert9bitBase2ToB10(ConvertToBinary09(v)), v);
    ASSERT_EQ(ConvertBase2ToB10(ConvertToBinary09(v)), v);
  }
}

TEST(CodeConversion, OnlyTheCharacterOneCounts) {
  // Positions count from the left: "101" is 256 + 64 = 320, not 5.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"100101100", 300}, {"101", 320},         {"", 0},           {"1111111111", 511},
      {" 00000001", 1},   {"ab1defghi", 64},    {"2222222222", 0}, {"000000001111", 1},
  };
  for (const auto& [code, value] : cases) EXPECT_EQ(Convert9bitBase2ToB10(code), value) << code;
}

TEST(CodeConversion, ByteAndTwentyFourDigitCodes) {
  EXPECT_EQ(ConvertToBinary(300), "00101100");
  EXPECT_EQ(ConvertToBinary(-1), "11111111");
  EXPECT_EQ(ConvertToBinary(5), "00000101");
  EXPECT_EQ(ConvertToBinary24(5), std::string(21, '0') + "101");
  EXPECT_EQ(ConvertToBinary24(16777215), std::string(24, '1'));
  EXPECT_EQ(ConvertToBinary24(16777216), std::string(24, '1'));
  EXPECT_EQ(ConvertToBinary24(-1), std::string(24, '0'));
}

TEST(CodeConversion, HexToDecMultipliesFirstCharacterAndWholeText) {
  EXPECT_EQ(HexToDec("5"), 25);
  EXPECT_EQ(HexToDec("12"), 12);
  EXPECT_EQ(HexToDec("A"), 100);
  // "FF" starts with 15, but the whole text is no single letter and counts as 0, so the product is
  // 0.
  EXPECT_EQ(HexToDec("FF"), 0);
  EXPECT_EQ(HexToDec(""), 0);
}

}  // namespace
}  // namespace toolbelt
