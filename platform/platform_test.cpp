#include <gtest/gtest.h>

#include "platform/posix/image_files.h"
#include "platform/platform.h"

namespace plat {
namespace {

TEST(Image, DrawingIsClippedToThePicture) {
  Image img;
  img.Resize(4, 3, 1);
  img.FillRect(-2, 1, 4, 10, 7);  // covers x 0..1, y 1..2
  EXPECT_EQ(img.At(0, 0), 1u);
  EXPECT_EQ(img.At(1, 2), 7u);
  EXPECT_EQ(img.At(2, 1), 1u);
  img.FillRect(6, 0, 3, 3, 9);   // wholly right of the picture: nothing
  img.FillRect(-5, 0, 2, 3, 9);  // wholly left of it
  EXPECT_EQ(img.At(3, 0), 1u);
  EXPECT_EQ(img.At(0, 0), 1u);
  img.Set(9, 9, 5);  // off the picture: nothing
  EXPECT_EQ(img.At(9, 9), 0u);
  EXPECT_EQ(img.At(-1, 0), 0u);

  img.Resize(5, 5);
  img.Line(0, 0, 4, 4, 9);
  img.Line(4, 0, 10, 0, 8);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(img.At(i, i), 9u) << i;
  EXPECT_EQ(img.At(4, 0), 8u);
  EXPECT_EQ(img.At(1, 0), 0u);
  img.Resize(-3, 2);
  EXPECT_EQ(img.width, 0);
  EXPECT_TRUE(img.pixels.empty());
}

TEST(Image, ReadsBottomUpBmp) {
  // 2 x 2 pixels, 24 bits, rows of 8 bytes (6 + 2 padding), bottom row first.
  std::string bmp = "BM";
  auto le = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  le(54 + 16, 4), le(0, 4), le(54, 4);
  le(40, 4), le(2, 4), le(2, 4), le(1, 2), le(24, 2), le(0, 4), le(16, 4);
  le(0, 4), le(0, 4), le(0, 4), le(0, 4);
  bmp += std::string("\x00\x00\xFF" "\x00\xFF\x00" "\x00\x00", 8);  // bottom: red, green
  bmp += std::string("\xFF\x00\x00" "\xFF\xFF\xFF" "\x00\x00", 8);  // top: blue, white
  Image img;
  ASSERT_TRUE(DecodeBmp(bmp, img));
  EXPECT_EQ(img.At(0, 1), MakeRgb(255, 0, 0));
  EXPECT_EQ(img.At(1, 1), MakeRgb(0, 255, 0));
  EXPECT_EQ(img.At(0, 0), MakeRgb(0, 0, 255));
  EXPECT_EQ(img.At(1, 0), MakeRgb(255, 255, 255));
  EXPECT_FALSE(DecodeBmp(bmp.substr(0, bmp.size() - 1), img));  // short pixel data
  EXPECT_FALSE(DecodeBmp("BM", img));
  // What a toolkit's reader is given only when whole: a BMP whose rows are
  // all there (any other file is not this check's business).
  EXPECT_TRUE(BmpComplete(bmp));
  EXPECT_FALSE(BmpComplete(bmp.substr(0, bmp.size() - 1)));
  EXPECT_FALSE(BmpComplete(bmp.substr(0, 54)));
  EXPECT_FALSE(BmpComplete("BM"));
  EXPECT_TRUE(BmpComplete("\x89PNG"));
}

// Run-length coded BMPs are whole only when their runs set every pixel: a
// jump, a row or picture ended early, or data that runs out leave pixels
// that a reader would take from whatever its buffer held.
TEST(Image, RunLengthCodedBmpIsWholeOnlyWhenEveryPixelIsSet) {
  // 4 x 2 pixels, two palette colours.
  auto bmp = [](std::uint32_t compression, std::uint32_t bits, const std::string& data) {
    std::string s = "BM";
    auto le = [&](std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    le(62 + static_cast<std::uint32_t>(data.size()), 4), le(0, 4), le(62, 4);
    le(40, 4), le(4, 4), le(2, 4), le(1, 2), le(bits, 2), le(compression, 4), le(static_cast<std::uint32_t>(data.size()), 4);
    le(0, 4), le(0, 4), le(2, 4), le(0, 4);
    le(0x000000, 4), le(0xFFFFFF, 4);
    return s + data;
  };
  const std::string rows = std::string("\x04\x01" "\x00\x00" "\x02\x00" "\x02\x01" "\x00\x00", 10);
  struct Case {
    const char* what;
    std::uint32_t compression, bits;
    std::string data;
    bool whole;
  };
  const Case cases[] = {
      {"runs and an end of the picture", 1, 8, rows + std::string("\x00\x01", 2), true},
      {"rows only, the data ending after the last", 1, 8, rows, true},
      {"literal runs, padded", 1, 8,
       std::string("\x00\x03\x01\x00\x01\x00" "\x01\x01" "\x00\x00" "\x00\x04\x00\x01\x00\x01" "\x00\x01", 18),
       true},
      {"four-bit runs", 2, 4, std::string("\x04\x01" "\x00\x00" "\x00\x04\x10\x01" "\x00\x01", 10), true},
      {"a jump", 1, 8, std::string("\x02\x01" "\x00\x02\x02\x00" "\x00\x00" "\x04\x01" "\x00\x01", 12), false},
      {"a row ended early", 1, 8, std::string("\x02\x01" "\x00\x00" "\x04\x01" "\x00\x01", 8), false},
      {"the picture ended early", 1, 8, std::string("\x04\x01" "\x00\x00" "\x00\x01", 6), false},
      {"data that runs out", 1, 8, rows.substr(0, 8), false},
      {"a literal run past the data", 1, 8, std::string("\x04\x01" "\x00\x00" "\x00\x04\x01", 7), false},
  };
  for (const Case& c : cases) EXPECT_EQ(BmpComplete(bmp(c.compression, c.bits, c.data)), c.whole) << c.what;
}

class FixedRandom : public Random {
 public:
  void Seed(std::uint32_t) override {}
  double Next() override { return value; }
  double value = 0;
};

TEST(Random, BetweenCoversBothEnds) {
  FixedRandom r;
  r.value = 0.0;
  EXPECT_EQ(r.Between(-3, 3), -3);
  r.value = 0.99999999;
  EXPECT_EQ(r.Between(-3, 3), 3);
  r.value = 1.0;  // a generator that overshoots still stays inside
  EXPECT_EQ(r.Between(-3, 3), 3);
  EXPECT_EQ(r.Between(5, 5), 5);
  r.value = 0.5;
  EXPECT_EQ(r.Between(INT32_MIN, INT32_MAX), 0);
}

class RecordingChannel : public Channel {
 public:
  bool WindowExists(const std::string&) override { return true; }
  bool SendMessages(const std::string& caption, unsigned msg,
                    const std::vector<std::pair<std::intptr_t, std::intptr_t>>& wl) override {
    this->msg = msg;
    sent = wl;
    return true;
  }
  unsigned msg = 0;
  std::vector<std::pair<std::intptr_t, std::intptr_t>> sent;
};

TEST(Channel, ATextIsAStartMarkerThenOneMessagePerByte) {
  RecordingChannel ch;
  ASSERT_TRUE(ch.SendText("Ai", "a\xE9"));
  EXPECT_EQ(ch.msg, kCharMessage);
  using P = std::pair<std::intptr_t, std::intptr_t>;
  EXPECT_EQ(ch.sent, (std::vector<P>{{1, 256}, {1, 'a'}, {1, 0xE9}}));
}

TEST(Launcher, SplitsParametersAtBlanksOutsideQuotes) {
  using Words = std::vector<std::string>;
  const std::pair<const char*, Words> cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"-a  b\tc", {"-a", "b", "c"}},
      {"-n \"two words\"", {"-n", "two words"}},
      {"pre\"fix x\"post", {"prefix xpost"}},
      {"\"\" x", {"", "x"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"$(rm -rf x); y", {"$(rm", "-rf", "x);", "y"}},
      {"\"open", {"open"}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(Launcher::SplitParameters(text), words) << text;
}

}  // namespace
}  // namespace plat
