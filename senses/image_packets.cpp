// Image packets over UDP: "imagechangesend" turns the 320 x 240 picture of
// the pixel buffer into picture packets for the peer and draws what it sent
// on its own DX screen; the receive poll hands each picture packet from the
// peer to ICSReceive, which draws it on this instance's DX screen.
//
// The changes of a grey picture (modes 0 and 1) go in one packet per half
// while they fit; the rest of a half goes in further packets that start with
// a marker the receiver already knows (254 for the left half, 253 for the
// right) and a column entry, so that nothing changed is lost. A pixel counts
// as sent only when its packet went out (or UDP is off, when nothing goes).
#include "senses/image_packets.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/sockets.h"
#include "senses/senses.h"
#include "toolbelt/toolbelt.h"

namespace {

constexpr int kColumns = 320;
constexpr int kRows = 240;
constexpr int kHalf = 160;
constexpr unsigned char kEntry = 255;
constexpr unsigned char kLeftHalf = 252;
constexpr unsigned char kRightHalf = 253;
constexpr unsigned char kLeftMore = 254;
constexpr unsigned char kGrey = 250;
constexpr unsigned char kRed = 249;
constexpr unsigned char kGreen = 248;
constexpr unsigned char kBlue = 247;
// Bytes of pairs in one packet: a half picture's changes, a full picture's
// 80 columns.
constexpr size_t kHalfPairs = 19200;
constexpr size_t kQuarterPairs = 38400;

bool DXOn(const Mind& ai) { return ai.shell.RQSlider[5] == 1; }
bool UDPOn(const Mind& ai) { return ai.shell.EnableUDP == 1; }

// The value a pixel travels as: never 255 nor a marker.
std::int32_t ValueOf(std::int32_t colour, std::int32_t selector) {
  return std::clamp<std::int32_t>(ICSFunction(colour, selector), 1, 246);
}

// A colour with the channel of a marker set to value; grey sets all three.
std::int32_t WithChannel(std::int32_t colour, std::int32_t marker, std::int32_t value) {
  std::int32_t red = colour & 255, green = (colour >> 8) & 255, blue = (colour >> 16) & 255;
  switch (marker) {
    case kRed: red = value; break;
    case kGreen: green = value; break;
    case kBlue: blue = value; break;
    default: red = green = blue = value;
  }
  return red + 256 * green + 65536 * blue;
}

std::int32_t Field3(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  return ai.bd.NNExpandedFields.Translation3;
}

// The packet being built, in the UDP buffer.
class Packet {
 public:
  explicit Packet(Mind& ai) : bytes_(ai.msg.UDPReceiveBuffer) {}
  void Start(unsigned char marker) {
    bytes_.assign(1, static_cast<char>(marker));
    pairs_ = 0;
  }
  void Column(int column) {
    bytes_ += static_cast<char>(kEntry);
    bytes_ += static_cast<char>(column);
  }
  void Pair(int row, std::int32_t value) {
    bytes_ += static_cast<char>(row);
    bytes_ += static_cast<char>(value);
    pairs_ += 2;
  }
  size_t Pairs() const { return pairs_; }
  std::int32_t Length() const { return static_cast<std::int32_t>(bytes_.size()); }

 private:
  std::string& bytes_;
  size_t pairs_ = 0;
};

// Modes 2 to 5: every pixel in four packets of 80 columns, one channel or
// the grey value; the window messages are served between the packets.
void SendWholePicture(Mind& ai, std::int32_t mode) {
  Senses& se = ai.senses;
  se.ICSThreshold = Field3(ai);
  if (mode <= 5) se.ICSChannelMarker = kGrey + 2 - mode;
  // A later mode keeps the last run's marker; before any run that is grey.
  if (se.ICSChannelMarker < kBlue || se.ICSChannelMarker > kGrey) se.ICSChannelMarker = kGrey;
  const std::int32_t marker = se.ICSChannelMarker;
  Packet packet(ai);
  int column = 1;
  for (int pass = 1; pass <= 4; ++pass) {
    packet.Start(static_cast<unsigned char>(pass <= 2 ? marker : kRightHalf));
    for (; column <= kColumns && packet.Pairs() < kQuarterPairs; ++column) {
      packet.Column(column > kHalf ? column - kHalf : column);
      for (int row = 1; row <= kRows; ++row) {
        const std::int32_t colour = BufferPixel(ai, column, row);
        const std::int32_t value = ValueOf(colour, marker);
        packet.Pair(row, value);
        SetScreenPixel(ai, column, row, WithChannel(colour, marker, value));
      }
    }
    PresentDXScreen(ai);
    Trace(ai, "ImageChangeSend...Mode1...ICSBufoLen:" + common::NumText(packet.Length()));
    ICSSend(ai, packet.Length());
    ai.os.ui.PumpMessages();
  }
}

// Modes 0 and 1: the pixels whose grey value moved by more than the
// threshold, half by half; the number of packets that went out full.
int SendChanges(Mind& ai, std::int32_t threshold) {
  Senses& se = ai.senses;
  Packet packet(ai);
  // The pixels of the packet being built: (pixel number, value).
  std::vector<std::pair<std::int32_t, std::uint8_t>> inPacket;
  const auto send = [&] {
    if (ICSSend(ai, packet.Length()) || !UDPOn(ai))
      for (const auto& [k, value] : inPacket) se.ICSPrevValues[static_cast<size_t>(k)] = value;
    inPacket.clear();
  };
  int fullPackets = 0;
  std::int32_t k = 0;
  for (int half = 0; half < 2; ++half) {
    packet.Start(half == 0 ? kLeftHalf : kRightHalf);
    for (int c = 1; c <= kHalf; ++c) {
      const int column = half * kHalf + c;
      packet.Column(c);
      for (int row = 1; row <= kRows; ++row) {
        ++k;
        const std::int32_t colour = BufferPixel(ai, column, row);
        const std::int32_t value = ValueOf(colour, 0);
        const std::int64_t before = se.ICSPrevValues[static_cast<size_t>(k)];
        if (value <= before + threshold && value >= before - threshold) {
          se.ICSPrevValues[static_cast<size_t>(k)] = static_cast<std::uint8_t>(value);
          SetScreenPixel(ai, column, row, colour);
          continue;
        }
        if (packet.Pairs() >= kHalfPairs) {
          send();
          ++fullPackets;
          packet.Start(half == 0 ? kLeftMore : kRightHalf);
          packet.Column(c);
        }
        packet.Pair(row, value);
        inPacket.emplace_back(k, static_cast<std::uint8_t>(value));
        SetScreenPixel(ai, column, row, value);  // red of that value
      }
    }
    PresentDXScreen(ai);
    send();
  }
  return fullPackets;
}

}  // namespace

void ImageChangeSend(Mind& ai, std::int32_t mode) {
  if (!DXOn(ai) || mode < 0) return;
  WaitForImageWorker(ai);
  Senses& se = ai.senses;
  if (mode > 1) {
    SendWholePicture(ai, mode);
    return;
  }
  if (mode == 1) {
    if (se.ICSLastLen > 12000 && se.ICSThreshold < 120) ++se.ICSThreshold;
    if (se.ICSLastLen < 8000 && se.ICSThreshold > 1) --se.ICSThreshold;
    plat::Hold hold(ai.BDHold);
    ai.bd.NNExpandedFields.Translation3 = se.ICSThreshold;
  }
  const int fullPackets = SendChanges(ai, Field3(ai));
  Trace(ai, "ImageChangeSend...packets:" + common::NumText(fullPackets));
  Trace(ai, "ImageChangeSend...ICSMode0 1 & 2:" + common::NumText(se.ICSLastLen) + common::NumText(se.ICSThreshold));
}

bool ICSSend(Mind& ai, std::int32_t length) {
  Messaging& m = ai.msg;
  if (!UDPOn(ai) || length <= 0) return false;
  const std::string packet = common::Left(m.UDPReceiveBuffer, static_cast<size_t>(length));
  const bool sent = m.TXSocket >= 0 && ai.os.sockets.SendUdp(m.TXSocket, m.TXAddress, m.UDPPortNumber, packet);
  if (!sent) {
    Scrole(ai, "UDP: ICS:   TX failed, bytes not sent:" + common::NumText(length));
    return false;
  }
  Senses& se = ai.senses;
  se.ICSLastLen = length;
  ai.engine.ToPrint = common::NumText(se.ICSThreshold);
  Scrole(ai, "UDP: ICS:   TX bytes sent:" + common::NumText(length) + ", mode 0:" + common::NumText(se.ICSThreshold));
  return true;
}

bool ICSFromPeer(Mind& ai, const std::string& sender) {
  Senses& se = ai.senses;
  if (!sender.empty() && sender == ai.msg.TXIPInUse) {
    se.ICSDroppedSender.clear();
    return true;
  }
  if (sender != se.ICSDroppedSender) {
    se.ICSDroppedSender = sender;
    Scrole(ai, "UDP: ICS:   picture packet dropped, not from the peer: " + sender);
  }
  return false;
}

std::int32_t ICSReceive(Mind& ai, std::int32_t bytes) {
  if (!DXOn(ai)) return 0;
  WaitForImageWorker(ai);
  Senses& se = ai.senses;
  const std::string& data = ai.msg.UDPReceiveBuffer;
  const size_t n = std::min(data.size(), static_cast<size_t>(std::max<std::int32_t>(bytes, 0)));
  const auto at = [&data](size_t i) { return static_cast<unsigned char>(data[i]); };
  int offset = 0;
  int column = 0;
  bool leftHalf = false;
  for (size_t i = 0; i < n;) {
    const unsigned char b = at(i);
    if (b >= kBlue && b <= kLeftMore) {
      if (b <= kLeftHalf) se.ICSRxChannel = b;
      if (b == kRightHalf) offset = kHalf;
      if (b == kLeftHalf) leftHalf = true;
      ++i;
      continue;
    }
    // A column entry or a pair cut off by the packet's end ends the walk.
    if (i + 1 >= n) break;
    const unsigned char next = at(i + 1);
    i += 2;
    if (b == kEntry) {
      column = next;
      continue;
    }
    const int x = offset + column;
    if (column < 1 || x > kColumns || b < 1 || b > kRows) continue;
    const std::int32_t colour = ScreenPixel(ai, x, b);
    const std::int32_t channel = se.ICSRxChannel == kRed || se.ICSRxChannel == kGreen || se.ICSRxChannel == kBlue
                                     ? se.ICSRxChannel
                                     : kGrey;
    SetScreenPixel(ai, x, b, WithChannel(colour, channel, next));
  }
  PresentDXScreen(ai);
  if (leftHalf || se.ICSRxChannel == kGrey) se.ICSRxChannel = 0;
  return leftHalf ? 1 : 0;
}
