/*
 * Pins down the text helpers at their edges: bytes above 127, empty texts, and positions at or
 * past the ends. The folding and code page tests also run through all 256 byte values, so a wrong
 * table entry shows up even where no example names it. Expected texts are written as hex escapes,
 * which keeps them independent of the encoding of the source.
 */
#include <gtest/gtest.h>

#include "common/common.h"

namespace common {
namespace {

TEST(CaseFolding, FoldsAsciiAndWindows1252Letters) {
  EXPECT_EQ(Lower("HeLLo World 1!"), "hello world 1!");
  EXPECT_EQ(Upper("hello"), "HELLO");
  // Accented capitals, S caron, OE, Z caron and Y diaeresis fold both ways.
  const std::string upper = "\xC0\xC9\xD6\xDE\x8A\x8C\x8E\x9F";
  const std::string lower = "\xE0\xE9\xF6\xFE\x9A\x9C\x9E\xFF";
  EXPECT_EQ(Lower(upper), lower);
  EXPECT_EQ(Upper(lower), upper);
  // Multiplication and division signs, sharp s and micro sign stay.
  EXPECT_EQ(Lower("\xD7\xDF"), "\xD7\xDF");
  EXPECT_EQ(Upper("\xF7\xDF\xB5"), "\xF7\xDF\xB5");
}

// The counter is an int because a char could not reach 256 to end the loop. Bytes without a case,
// such as digits and sharp s, pass both checks untested.
TEST(CaseFolding, EveryByteRoundTripsWhereItHasACase) {
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    if (LowerChar(c) != c) {
      EXPECT_EQ(UpperChar(LowerChar(c)), c) << b;
    }
    if (UpperChar(c) != c) {
      EXPECT_EQ(LowerChar(UpperChar(c)), c) << b;
    }
  }
}

TEST(Trim, RemovesBlanksAndTabsOnly) {
  EXPECT_EQ(Trim(" \t a b \t "), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \t"), "  a");
  // Line ends are not trimmed, and they also shield the blanks inside them.
  EXPECT_EQ(Trim("\r\na\n"), "\r\na\n");
  EXPECT_EQ(Trim("   "), "");
}

TEST(Search, PositionsCountFromOne) {
  EXPECT_EQ(InStr("hello", "l"), 3u);
  EXPECT_EQ(InStr("hello", "l", 4), 4u);
  // The last "l" is at 4, so a search from 5 sees only "o".
  EXPECT_EQ(InStr("hello", "l", 5), 0u);
  EXPECT_EQ(InStr("hello", "h", 0), 1u);
  EXPECT_EQ(InStr("hello", "x"), 0u);
  EXPECT_EQ(InStr("hello", "L"), 0u);  // case-sensitive
  EXPECT_EQ(InStr("hello", ""), 0u);   // the empty text is found nowhere
  EXPECT_EQ(InStr("", ""), 0u);
  EXPECT_EQ(InStrRev("a.b.c", "."), 4u);
  EXPECT_EQ(InStrRev("abc", ""), 0u);
  EXPECT_TRUE(Contains(" the cat ", " cat "));
  EXPECT_FALSE(Contains("cat", ""));
}

TEST(Search, PartsOfTexts) {
  EXPECT_EQ(Mid("hello", 2, 3), "ell");
  EXPECT_EQ(Mid("hello", 4), "lo");
  EXPECT_EQ(Mid("hello", 9), "");
  EXPECT_EQ(Mid("hello", 0, 2), "he");
  EXPECT_EQ(Left("hello", 9), "hello");
  EXPECT_EQ(Right("hello", 2), "lo");
  EXPECT_EQ(Right("hello", 9), "hello");
  // The new text contains the old one, which would never end if replacements were searched again.
  EXPECT_EQ(ReplaceAll("a-b-c", "-", "--"), "a--b--c");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Split("", ','), (std::vector<std::string>{""}));
}

TEST(CodePage, Windows1252AndUtf8RoundTrip) {
  EXPECT_EQ(Cp1252ToUtf8("caf\xE9 \x80 \x93x\x94"), "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");
  EXPECT_EQ(Utf8ToCp1252("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  // Includes the bytes Windows-1252 leaves undefined, which must survive the trip too.
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(every)), every);
}

TEST(CodePage, UnknownAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");          // a CJK character
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80!"), "?!");    // an emoji
  // The literal is split because "b" is a hex digit and would otherwise join the escape.
  EXPECT_EQ(Utf8ToCp1252("a\xFF" "b"), "a?b");            // a stray byte
  EXPECT_EQ(Utf8ToCp1252("\xC3"), "?");                  // cut short
  // Each byte of the rejected form gives its own question mark, unlike the well-formed characters
  // above, which give one each.
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");             // over-long form
}

}  // namespace
}  // namespace common
