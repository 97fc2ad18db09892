/*
 * Pins down the edge results of the text, time and colour helpers, including missing tags,
 * unreadable times and colours too small to take apart.
 */
#include <gtest/gtest.h>

#include "toolbelt/library.h"

namespace toolbelt {
namespace {

TEST(TextUtilities, ReverseWholeOrWordByWord) {
  EXPECT_EQ(Reverse("  hello world ", 0), "dlrow olleh");
  EXPECT_EQ(Reverse("  hello world ", 1), " olleh dlrow");
  // Every blank closes a word, even an empty one, so a run of blanks keeps its length.
  EXPECT_EQ(Reverse("a  b", 1), " a  b");
  EXPECT_EQ(Reverse("\tab cd\t", 1), " ba dc");
  EXPECT_EQ(Reverse("", 1), " ");
  EXPECT_EQ(Reverse("", 0), "");
  EXPECT_EQ(Reverse("abc", 2), "cba");
}

TEST(TextUtilities, InputFiltreNewBlanksPunctuationOnly) {
  EXPECT_EQ(InputFiltreNew("Hi, there! OK?"), "Hi  there  OK ");
  EXPECT_EQ(InputFiltreNew("  a.b;c  "), "  a b;c  ");
}

TEST(TextUtilities, HtmlExtractorReadsAfterTheTag) {
  EXPECT_EQ(HtmlExtractor("<b>Hello</b> world", "<b>"), "Hello");
  // The missing tag is found at 0, so reading starts at 0 + 2, the second character.
  EXPECT_EQ(HtmlExtractor("<b>Hello</b> world", "xy"), "b>Hello");
  EXPECT_EQ(HtmlExtractor("plain text", ""), "plain text");
  EXPECT_EQ(HtmlExtractor("title:", "title:"), "");
}

// 23:45 is minute 1425: 30 more make 1455, which wraps to 15, while 15 more make exactly 1440,
// which doesn't wrap and reads "24 00". 3000 is over 2880, becomes 1441 and wraps to 1.
TEST(TextUtilities, MinAddToTime) {
  const struct {
    std::int32_t minutes;
    const char* time;
    const char* result;
  } cases[] = {
      {30, "23:45:00", "00 15"}, {15, "23:45", "24 00"}, {5, "09:05:00", "09 10"},
      {3000, "00:00", "00 01"},  {1441, "00:00", "00 01"}, {60, "xx:yy", "01 00"},
  };
  for (const auto& c : cases) EXPECT_EQ(MinAddToTime(c.minutes, c.time), c.result) << c.minutes << " " << c.time;
}

TEST(TextUtilities, ColourChannelsAndGrey) {
  const std::int32_t white = 16777215;
  EXPECT_EQ(ICSFunction(white, 0), 0);  // grey 255 counts as 0
  EXPECT_EQ(ICSFunction(white, 249), 255);
  for (std::int32_t selector : {0, 247, 248, 249}) EXPECT_EQ(ICSFunction(200, selector), 0);
  // Green 1 is the whole sum; it is raised to 3 before the division by 3.
  EXPECT_EQ(ICSFunction(256, 0), 1);
  const std::int32_t colour = 10 + 256 * 20 + 65536 * 30;  // red 10, green 20, blue 30
  EXPECT_EQ(ICSFunction(colour, 249), 10);
  EXPECT_EQ(ICSFunction(colour, 248), 20);
  EXPECT_EQ(ICSFunction(colour, 247), 30);
  // Only the selector's low byte counts: 503 & 255 is 247.
  EXPECT_EQ(ICSFunction(colour, 247 + 256), 30);
  EXPECT_EQ(ICSFunction(colour, 0), 20);
  EXPECT_EQ(ICSFunction(-65536, 0), 1);  // negative parts count as 0, the sum is raised to 3
}

}  // namespace
}  // namespace toolbelt
