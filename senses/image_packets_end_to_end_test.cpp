// The DX picture mirrored between two real mindcore programs: A on
// 127.0.0.1, B on 127.0.0.2, one port, UDP and the DX window on, otherwise
// the first settings as shipped. A user's words reach each program as input
// packets with its pass: "loadpicture" loads a colour picture into A's DX
// screen and pixel buffer, "sendpicture" sends it as a grey picture in four
// quarter packets, and "savescreen" saves the DX screen as a BMP file.
#include <unistd.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "gtest/gtest.h"
#include "platform/posix/image_files.h"
#include "testing/real_mindcore.h"
#include "testing/udp_test_kit.h"
#include "testing/wait_for.h"

namespace {

constexpr int kPictureWidth = 320, kPictureHeight = 240;

struct WordCell {
  std::int32_t cell;
  const char* word;
  const char* keyword;
  std::int32_t field1;
  std::int32_t field3;
  const char* field9;
};

// The user's three words; "sendpicture" sends the whole grey picture
// (mode 2) with the threshold 7.
constexpr WordCell kWords[] = {
    {2001, "loadpicture", "imageloadscan", 0, 0, "colours.bmp"},
    {2002, "sendpicture", "imagechangesend", 2, 7, ""},
    {2003, "savescreen", "imagesave", 2, 0, "screen.bmp"},
};

void PictureSettings(Mind& ai, const std::string& own, const std::string& other, int port,
                     const std::string& ownPass, const std::string& peerPass) {
  PutUdpPeerSettings(ai, own, other, port, ownPass, peerPass);
  PutSetting(ai, 95, 1);  // the DX window
  // The send cell's verb neither an output nor an input verb: inputs and
  // replies stay at home, only the pictures travel.
  ReadCellOrEmpty(ai, 809);
  ai.bd.NNExpandedFields.Translation9 = "---";
  ASSERT_TRUE(WriteCell(ai, 809));
  ai.bd.NNExpandedFields = CellRecord{};
  ai.bd.NNExpandedFields.Node01ToCell = kWords[std::size(kWords) - 1].cell;
  ASSERT_TRUE(WriteCell(ai, 1));
  for (const WordCell& w : kWords) {
    ai.bd.NNExpandedFields = CellRecord{};
    CellRecord& c = ai.bd.NNExpandedFields;
    c.Translation6 = w.word;
    c.Translation5 = w.keyword;
    c.Translation1 = w.field1;
    c.Translation3 = w.field3;
    c.Translation9 = w.field9;
    ASSERT_TRUE(WriteCell(ai, w.cell));
  }
}

// A colour picture of the screen's size: every pixel its own mix.
plat::Image ColourPicture() {
  plat::Image picture;
  picture.Resize(kPictureWidth, kPictureHeight);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x)
      picture.pixels[static_cast<size_t>(y * kPictureWidth + x)] = plat::MakeRgb(x * 255 / kPictureWidth, y, (x + 2 * y) % 256);
  return picture;
}

// A word typed at a program: an input packet with its pass, from a third
// address (text packets are taken from any sender that knows the pass).
void Type(udptest::Peer& user, const std::string& at, int port, const std::string& pass, const std::string& word) {
  user.SendTo(at, port, word + " pw:" + pass + "do:i-iip:127.0.0.3en:");
}

// Both daily logs, for a failure's message.
std::string Logs(const RealMindcore& a, const RealMindcore& b) {
  std::string all = "A:\n";
  for (const auto& line : a.LogLines()) all += line + "\n";
  all += "B:\n";
  for (const auto& line : b.LogLines()) all += line + "\n";
  return all;
}

// Waits until the daily log holds the record of an input that was `word`.
bool TookInput(const RealMindcore& program, const std::string& word) {
  return static_cast<bool>(testkit::WaitFor([&] {
    for (const auto& line : program.LogLines())
      if (line.rfind("input:", 0) == 0 && common::Trim(line.substr(6)) == word) return true;
    return false;
  }));
}

// Waits until the program has saved its screen (the file appears whole).
bool Saved(const RealMindcore& program, plat::Image& picture) {
  return static_cast<bool>(
      testkit::WaitFor([&] { return plat::LoadBmpFile(program.folder.Path("screen.bmp"), picture); }));
}

// Where a picture first differs from the expected one (x, y from 1, the top
// row first) and in how many pixels; "" when it does not.
std::string FirstDifference(const plat::Image& picture, const plat::Image& expected) {
  if (picture.width != expected.width || picture.height != expected.height) return "another size";
  std::string first;
  int count = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const plat::Rgb p = picture.At(x, y), e = expected.At(x, y);
      if (p == e) continue;
      if (count++ == 0)
        first = "(" + std::to_string(x + 1) + ", " + std::to_string(y + 1) + "): " + std::to_string(p) + " not " +
                std::to_string(e);
    }
  return count == 0 ? "" : first + ", " + std::to_string(count) + " pixels differ";
}

TEST(ImagePacketsInTheProgram, ModeTwoOnAMirrorsItsGreyPictureOnB) {
  const udptest::ClaimedPort claimed;
  const int port = claimed.Port();
  ASSERT_GT(port, 0);
  RealMindcore a("PktA"), b("PktB");
  a.Prepare([&](Mind& ai) { PictureSettings(ai, "127.0.0.1", "127.0.0.2", port, "apass", "bpass"); });
  b.Prepare([&](Mind& ai) { PictureSettings(ai, "127.0.0.2", "127.0.0.1", port, "bpass", "apass"); });
  ASSERT_TRUE(plat::SaveBmp(a.folder.Path("colours.bmp"), ColourPicture()));
  ASSERT_TRUE(b.Start());
  ASSERT_TRUE(b.WaitForLogLine("UDP: INFO:  server: 0 client: 0"));
  ASSERT_TRUE(a.Start({"loadpicture"}));
  ASSERT_TRUE(TookInput(a, "loadpicture")) << Logs(a, b);

  udptest::Peer user("127.0.0.3", 0);
  Type(user, "127.0.0.1", port, "apass", "sendpicture");
  // The reply of "sendpicture" is the threshold: its cycle, all four
  // packets, is over.
  ASSERT_TRUE(a.WaitForLogLine("output: 7.")) << Logs(a, b);
  EXPECT_TRUE(a.WaitForLogLine("UDP: ICS:   TX bytes sent: 38561, mode 0: 7"));
  EXPECT_TRUE(b.WaitForLogLine("UDP: RX:    ICS: bytes received: 38561")) << Logs(a, b);
  // The input packets queue behind the picture packets: B saves what all
  // four drew.
  Type(user, "127.0.0.2", port, "bpass", "savescreen");
  Type(user, "127.0.0.1", port, "apass", "savescreen");
  plat::Image sent, mirrored;
  ASSERT_TRUE(Saved(a, sent)) << Logs(a, b);
  ASSERT_TRUE(Saved(b, mirrored)) << Logs(a, b);
  ASSERT_EQ(sent.width, kPictureWidth);
  ASSERT_EQ(sent.height, kPictureHeight);
  EXPECT_EQ(mirrored.width, kPictureWidth);
  EXPECT_EQ(mirrored.height, kPictureHeight);
  // A shows the grey picture it sent: grey everywhere, in the picture's shades.
  std::set<plat::Rgb> shades;
  for (const plat::Rgb p : sent.pixels) {
    ASSERT_EQ(p, plat::MakeRgb(p & 255, p & 255, p & 255)) << "not grey";
    shades.insert(p);
  }
  EXPECT_GT(shades.size(), 100u);
  EXPECT_EQ(FirstDifference(mirrored, sent), "") << Logs(a, b);
}

}  // namespace
