// Picture packets between two Minds over the machine's real UDP sockets: A on
// 127.0.0.1, B on 127.0.0.2, one port. Each sends its DX picture with
// ImageChangeSend (the keyword cell's field 3 in the record buffer, as the
// interpreter leaves it) and the other's receive poll draws it.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/test_engine.h"
#include "messaging/messaging.h"
#include "senses/image_packets.h"
#include "senses/senses.h"
#include "testing/udp_test_kit.h"

namespace {

constexpr std::int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
constexpr std::int32_t Grey(int v) { return Rgb(v, v, v); }

// The DX window setting on and a small-mode screen (no window is needed to
// draw and read it).
void DXScreenOn(Mind& m, std::int32_t fill = 0) {
  m.shell.RQSlider[5] = 1;
  m.senses.DXLarge = 0;
  m.senses.DXScreen.Resize(321, 241, RgbOfColour(fill));
}

template <typename Colour>
void Paint(Mind& m, Colour colourAt) {
  for (int x = 1; x <= 320; ++x)
    for (int y = 1; y <= 240; ++y) SetBufferPixel(m, x, y, colourAt(x, y));
}

// The first place (column, row) where the screen differs from the expected
// colours, or "" when none does.
template <typename Colour>
std::string ScreenDiffers(const Mind& m, Colour expected) {
  for (int x = 1; x <= 320; ++x)
    for (int y = 1; y <= 240; ++y)
      if (ScreenPixel(m, x, y) != expected(x, y))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(ScreenPixel(m, x, y)) +
               " not " + std::to_string(expected(x, y));
  return "";
}

bool Waiting(Mind& m, int waitMs) { return udptest::DatagramWaiting(m, waitMs); }

class ImagePackets : public EngineTest {
 protected:
  ImagePackets() : EngineTest(true), b(true) {}
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(OpenBrainDatabase(b.ai));
    b.ai.log.DebugMode = 1;
    port = claimed.Port();
    ASSERT_GT(port, 0);
    udptest::Configure(ai, "127.0.0.1", "127.0.0.2", port, "apass", "bpass");
    udptest::Configure(b.ai, "127.0.0.2", "127.0.0.1", port, "bpass", "apass");
    for (int i = 0; i < 6; ++i) {
      DoUDP(ai);
      DoUDP(b.ai);
    }
    ASSERT_EQ(ai.msg.UDPStep, 6);
    ASSERT_EQ(b.ai.msg.UDPStep, 6);
    DXScreenOn(ai);
    DXScreenOn(b.ai);
  }
  // Runs ImageChangeSend on m with field 3 of the keyword cell.
  static void Send(Mind& m, std::int32_t mode, std::int32_t field3 = 0) {
    m.bd.NNExpandedFields.Translation3 = field3;
    ImageChangeSend(m, mode);
  }
  // Polls m until `count` datagrams have been read; their sizes in order.
  static std::vector<size_t> Receive(Mind& m, int count) {
    std::vector<size_t> sizes;
    while (static_cast<int>(sizes.size()) < count && Waiting(m, 10000)) {
      RecvIt(m);
      sizes.push_back(m.msg.UDPReceiveBuffer.size());
    }
    EXPECT_FALSE(Waiting(m, 100)) << "more packets than expected";
    return sizes;
  }
  static std::vector<std::string> LoggedBy(const TestMind& m) { return m.TracesOf("Scrole..."); }
  std::vector<std::string> Activated(const std::string& caller) {
    return TracesOf(caller + " NNActivateCell...ProcessCellNumber:");
  }

  TestMind b;
  const udptest::ClaimedPort claimed;
  int port = 0;
};

TEST_F(ImagePackets, AWholeGreyPictureGoesInFourQuartersAndAChannelKeepsTheOthers) {
  Paint(ai, [](int, int) { return Grey(128); });
  Send(ai, 2, 7);
  EXPECT_EQ(Receive(b.ai, 4), (std::vector<size_t>(4, 38561)));
  EXPECT_EQ(ScreenDiffers(b.ai, [](int, int) { return Grey(128); }), "");
  EXPECT_EQ(ScreenDiffers(ai, [](int, int) { return Grey(128); }), "");
  EXPECT_EQ(ai.senses.ICSThreshold, 7);
  EXPECT_EQ(ai.senses.ICSLastLen, 38561);
  EXPECT_TRUE(testkit::HasLine(LoggedBy(b), "UDP: RX:    ICS: bytes received: 38561"));
  EXPECT_TRUE(testkit::HasLine(LoggedBy(t), "UDP: ICS:   TX bytes sent: 38561, mode 0: 7"));
  EXPECT_TRUE(b.TracesOf("ICS_UDPActOnID NNActivateCell").empty()) << "a full picture begins no new picture";

  // Blue (mode 5) from B: A keeps its red and green; the columns of the
  // "253" quarters land in the right half.
  Paint(b.ai, [](int x, int y) { return Rgb(200, 200, (x * 7 + y) % 256); });
  Send(b.ai, 5);
  EXPECT_EQ(Receive(ai, 4), (std::vector<size_t>(4, 38561)));
  const auto blue = [](int x, int y) { return std::clamp((x * 7 + y) % 256, 1, 246); };
  EXPECT_EQ(ScreenDiffers(ai, [&](int x, int y) { return Rgb(128, 128, blue(x, y)); }), "");
  EXPECT_EQ(ScreenDiffers(b.ai, [&](int x, int y) { return Rgb(200, 200, blue(x, y)); }), "");
  EXPECT_EQ(ai.senses.ICSRxChannel, 247) << "the channel stays in force through the 253 quarters";
  // A later mode keeps the last marker: blue again.
  Send(b.ai, 9);
  EXPECT_EQ(Receive(ai, 4).size(), 4u);
  EXPECT_EQ(b.ai.senses.ICSChannelMarker, 247);
  EXPECT_EQ(ScreenDiffers(ai, [&](int x, int y) { return Rgb(128, 128, blue(x, y)); }), "");
}

TEST_F(ImagePackets, ChangesOfAGreyPictureTravelHalfByHalfAndNothingIsLostOnOverflow) {
  // No dark pixels: every pixel has changed, each half overflows after 40
  // columns; one pure red pixel travels as grey 1.
  const auto picture = [](int x, int y) { return x == 5 && y == 5 ? Rgb(255, 0, 0) : Grey(60 + (x * 3 + y) % 180); };
  const auto grey = [&](int x, int y) { return x == 5 && y == 5 ? Grey(1) : picture(x, y); };
  Paint(ai, picture);
  ClearTraces();
  Send(ai, 0);
  const std::vector<size_t> sizes = Receive(b.ai, 8);
  ASSERT_EQ(sizes.size(), 8u);
  for (size_t i = 0; i < sizes.size(); ++i) EXPECT_LE(sizes[i], 19521u) << i;
  EXPECT_EQ(ScreenDiffers(b.ai, grey), "");
  EXPECT_EQ(TracesOf("ImageChangeSend...packets:"), std::vector<std::string>{" 6"});
  // What was sent is remembered column by column; A drew it in red.
  EXPECT_EQ(ai.senses.ICSPrevValues[(300 - 1) * 240 + 7], (300 * 3 + 7) % 180 + 60);
  EXPECT_EQ(ScreenPixel(ai, 300, 7), (300 * 3 + 7) % 180 + 60);

  // Nothing changed: the marker and the 160 column entries of each half.
  Send(ai, 0);
  EXPECT_EQ(Receive(b.ai, 2), (std::vector<size_t>{321, 321}));
  EXPECT_EQ(ScreenDiffers(ai, picture), "") << "unchanged pixels are drawn in their own colour";

  // Field 3 is the threshold: a move of 10 stays, one of 11 goes; a slow
  // drift never goes.
  struct Case {
    int move;
    size_t rightHalf;
  } cases[] = {{10, 321}, {11, 323}, {-11, 323}, {8, 321}, {8, 321}};
  std::int32_t value = grey(200, 9) & 255;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    value += c.move;
    SetBufferPixel(ai, 200, 9, Grey(value));
    Send(ai, 0, 10);
    EXPECT_EQ(Receive(b.ai, 2), (std::vector<size_t>{321, c.rightHalf}));
  }
  EXPECT_EQ(ScreenPixel(b.ai, 200, 9), Grey(value - 16)) << "the last value sent";
}

TEST_F(ImagePackets, ModeOneRaisesTheThresholdAfterALongPacketAndLowersItAfterAShortOne) {
  Paint(ai, [](int x, int) { return Grey(x % 2 == 0 ? 40 : 200); });
  Send(ai, 2, 5);  // a long last packet, the threshold 5
  Receive(b.ai, 4);
  std::vector<std::int32_t> thresholds;
  for (int call = 0; call < 3; ++call) {
    Send(ai, 1);
    thresholds.push_back(ai.senses.ICSThreshold);
    EXPECT_EQ(ai.bd.NNExpandedFields.Translation3, ai.senses.ICSThreshold);
    Receive(b.ai, call == 0 ? 8 : 2);
  }
  // The first call sends every pixel (long packets), the next ones nothing.
  EXPECT_EQ(thresholds, (std::vector<std::int32_t>{6, 7, 6}));
  EXPECT_EQ(ai.senses.ICSLastLen, 321);
  EXPECT_EQ(ai.engine.ToPrint, " 6");
}

TEST_F(ImagePackets, ALeftHalfBeginsAPictureOnlyFromThePeerAndWithTheDXWindowOn) {
  // 40 columns that changed, the rest black under threshold 1: a left half
  // of 19,521 bytes.
  Paint(b.ai, [](int x, int) { return x <= 40 ? Grey(100) : 0; });
  Send(b.ai, 0, 1);
  EXPECT_EQ(Receive(ai, 2), (std::vector<size_t>{19521, 321}));
  EXPECT_EQ(Activated("ICS_UDPActOnID"), std::vector<std::string>{" 1743"});
  EXPECT_EQ(Cell(1743).InputCode, "000010011");  // 19
  EXPECT_EQ(ScreenDiffers(ai, [](int x, int) { return x <= 40 ? Grey(100) : 0; }), "");

  // A stranger on 127.0.0.3 is dropped and logged once.
  udptest::Peer stranger("127.0.0.3", port);
  const std::string packet = std::string("\xfc\xff\x01\x01\x05", 5) + std::string(300, '\x01');
  for (int i = 0; i < 2; ++i) stranger.SendTo("127.0.0.1", port, packet);
  ClearTraces();
  Receive(ai, 2);
  EXPECT_EQ(ScreenPixel(ai, 1, 1), Grey(100));
  EXPECT_TRUE(Activated("ICS_UDPActOnID").empty());
  EXPECT_EQ(Logged(), std::vector<std::string>{"UDP: ICS:   picture packet dropped, not from the peer: 127.0.0.3"});

  // The DX window off: nothing drawn, no new picture.
  ai.shell.RQSlider[5] = 0;
  Paint(b.ai, [](int x, int) { return x <= 40 ? Grey(9) : 0; });
  Send(b.ai, 0, 1);
  EXPECT_EQ(Receive(ai, 2), (std::vector<size_t>{19521, 321}));
  EXPECT_EQ(ScreenPixel(ai, 1, 1), Grey(100));
  EXPECT_TRUE(Activated("ICS_UDPActOnID").empty());
  // ... and no sending either.
  Send(ai, 2);
  EXPECT_FALSE(Waiting(b.ai, 200));
}

TEST_F(ImagePackets, UnsentChangesStayPendingWhileUDPOffOnlyDrawsLocally) {
  Paint(ai, [](int, int) { return Grey(90); });
  // A send that fails (the transport closed) leaves the pixels pending.
  UDPCloseDown(ai);
  Send(ai, 0);
  EXPECT_EQ(ai.senses.ICSPrevValues[1], 0);
  EXPECT_EQ(ai.senses.ICSLastLen, 0);
  EXPECT_TRUE(testkit::AnyHolds(Logged(), "UDP: ICS:   TX failed, bytes not sent:"));
  EXPECT_FALSE(testkit::AnyHolds(Logged(), "TX bytes sent"));
  // UDP off: drawn locally in red and remembered.
  ai.shell.EnableUDP = 0;
  Send(ai, 0);
  EXPECT_EQ(ai.senses.ICSPrevValues[76800], 90);
  EXPECT_EQ(ScreenPixel(ai, 320, 240), Rgb(90, 0, 0));
  // A channel picture draws each pixel's own colour with the channel set.
  Paint(ai, [](int, int) { return Rgb(250, 20, 30); });
  Send(ai, 3);
  EXPECT_EQ(ScreenPixel(ai, 17, 33), Rgb(246, 20, 30));
  Paint(ai, [](int, int) { return Rgb(10, 255, 44); });
  Send(ai, 4);
  EXPECT_EQ(ScreenPixel(ai, 320, 240), Rgb(10, 246, 44));
}

// Received bytes as they come: positions outside the picture are not drawn,
// an entry or pair cut off by the packet's end ends the walk, nothing past the
// datagram is read.
TEST_F(ImagePackets, ReceivedBytesStayInsideThePictureAndThePacket) {
  const std::int32_t untouched = Rgb(1, 2, 3);
  struct Case {
    std::string packet;
    int x, y;  // the one pixel drawn (0: none)
  } cases[] = {
      {std::string("\xfd\xff\xfe\x05\x07", 5), 0, 0},          // column 160 + 254
      {std::string("\xfd\xff\xa1\x05\x07", 5), 0, 0},          // column 160 + 161
      {std::string("\xfd\xff\xa0\x05\x07", 5), 320, 5},        // column 320
      {std::string("\xfc\xff\x03\xf0\x07", 5), 3, 240},        // row 240
      {std::string("\xfc\xff\x03\xf6\x07", 5), 0, 0},          // row 246
      {std::string("\xfc\xff\x03\x00\x07", 5), 0, 0},          // row 0
      {std::string("\xfc\x05\x07\xff\x03", 5), 0, 0},          // no column yet
      {std::string("\xfc\xff\x03\x05", 4), 0, 0},              // a row at the end
      {std::string("\xfc\xff\x03\x05\x07\xff", 6), 3, 5},      // a 255 at the end
      {std::string("\xff\xc8\x05\x07", 4), 200, 5},            // no marker: the whole picture's column
      {std::string("\xfe\xff\x03\x05\x07", 5), 3, 5},          // 254 is skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.packet));
    DXScreenOn(ai, untouched);
    // A tail behind the datagram must not be read.
    ai.msg.UDPReceiveBuffer = c.packet + std::string("\x05\x09\xff\x01\x05\x09", 6);
    ICSReceive(ai, static_cast<std::int32_t>(c.packet.size()));
    EXPECT_EQ(ScreenDiffers(ai, [&](int x, int y) { return x == c.x && y == c.y ? Grey(7) : untouched; }), "");
    for (int x = 0; x <= 320; ++x) EXPECT_EQ(ScreenPixel(ai, x, 0), untouched) << x;
    for (int y = 0; y <= 240; ++y) EXPECT_EQ(ScreenPixel(ai, 0, y), untouched) << y;
  }
}

TEST_F(ImagePackets, RandomPacketsNeverDrawOutsideThePictureNorReadPastTheDatagram) {
  std::mt19937 random(61);
  std::uniform_int_distribution<int> length(2, 39400), byte(0, 255), tailByte(0, 255);
  const std::int32_t border = Rgb(9, 8, 7);
  for (int round = 0; round < 300; ++round) {
    std::string packet(static_cast<size_t>(length(random)), '\0');
    for (char& c : packet) c = static_cast<char>(byte(random));
    // Two instances with the same packet and different tails draw the same.
    std::vector<plat::Image> drawn;
    for (const char tail : {'\x05', '\xff'}) {
      DXScreenOn(ai, border);
      ai.senses.ICSRxChannel = 0;
      ai.msg.UDPReceiveBuffer = packet + std::string(4, tail);
      ICSReceive(ai, static_cast<std::int32_t>(packet.size()));
      drawn.push_back(ai.senses.DXScreen);
    }
    ASSERT_EQ(drawn[0].pixels, drawn[1].pixels) << "round " << round;
    for (int x = 0; x <= 320; ++x) ASSERT_EQ(ScreenPixel(ai, x, 0), border) << round;
    for (int y = 0; y <= 240; ++y) ASSERT_EQ(ScreenPixel(ai, 0, y), border) << round;
  }
}

}  // namespace
