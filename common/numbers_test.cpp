/*
 * Checks the conversions between numbers and text on fixed inputs: how numbers are printed, what
 * is read from text that merely starts with a number, how halves round and where text is cut.
 * TextToInt appears beside both reading and rounding because it chains the two. The tests share no
 * state, so their order doesn't matter.
 */
#include <gtest/gtest.h>

#include "common/common.h"

namespace common {
namespace {

TEST(NumText, WholeNumbersGetOneLeadingBlank) {
  EXPECT_EQ(NumText(7LL), " 7");
  EXPECT_EQ(NumText(-3LL), " -3");
  EXPECT_EQ(NumText(0LL), " 0");
  EXPECT_EQ(BareNum(-3), "-3");
}

TEST(NumText, NonWholeNumbersGetTwoDecimals) {
  EXPECT_EQ(NumText(1.5), " 1.50");
  EXPECT_EQ(NumText(-0.25), " -0.25");
  EXPECT_EQ(NumText(7.0), " 7");
  EXPECT_EQ(NumText(-3.0), " -3");
  EXPECT_EQ(NumText(1.0 / 3.0, 3), " 0.333");
  EXPECT_EQ(NumText(-0.001), " 0.00");  // no "-0.00"
  // Too large for long long, so this goes through the double overload with no decimals.
  EXPECT_EQ(NumText(1e20), " 100000000000000000000");
}

TEST(TextToNumber, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"42", 42},       {"  \t-12.5abc", -12.5}, {"+3", 3},      {"3.", 3},   {".5", 0.5},
      {"abc", 0},       {"", 0},                 {"-", 0},       {"- 5", 0},  {"1e5", 1},
      {" 7 8", 7},      {"12,5", 12},            {"0x10", 0},    {"\n5", 0},  {"1.2.3", 1.2},
  };
  // Only blanks and tabs are skipped in front, hence 0 for "\n5"; a second point ends the number,
  // hence 1.2 for "1.2.3".
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.value) << c.text;
}

TEST(TextToNumber, HugeNumbersStayFinite) {
  std::string big(400, '9');
  EXPECT_GT(TextToNumber(big), 1e300);
  // The largest double is still far past the long long range, so rounding saturates.
  EXPECT_EQ(TextToInt(big), std::numeric_limits<long long>::max());
  EXPECT_EQ(TextToInt("-" + big), std::numeric_limits<long long>::min());
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    long long rounded;
  } cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},   {3.5, 4},    {-0.5, 0}, {-1.5, -2},
               {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7, 7}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  EXPECT_EQ(TextToInt(" 4.5 apples"), 4);
  EXPECT_EQ(TextToInt("5.5"), 6);
}

TEST(Cut, KeepsAtMostTheLimit) {
  std::string long300(300, 'x');
  EXPECT_EQ(Cut(long300, kCellTextMax).size(), 254u);
  EXPECT_EQ(Cut(long300, kTextMax).size(), 255u);
  EXPECT_EQ(Cut(long300, kScrollLineMax).size(), 250u);
  EXPECT_EQ(Cut(long300, kInputMax).size(), 200u);
  EXPECT_EQ(Cut("short", kInputMax), "short");
  // The explicit length keeps the zero byte inside the text; Cut must not stop there.
  EXPECT_EQ(Cut(std::string("a\0b", 3), 255), std::string("a\0b", 3));
}

}  // namespace
}  // namespace common
