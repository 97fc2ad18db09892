// A picture packet from the peer, read by the UDP receiver and drawn on the
// DX screen: the input is one datagram. The picture's row 0 and column 0 lie
// inside the screen's memory but outside the picture; a draw there is a fault.
#include <cstdlib>

#include "engine/test_engine.h"
#include "fuzz/fuzz_bench.h"
#include "messaging/messaging.h"
#include "senses/senses.h"
#include "testing/udp_test_kit.h"

namespace {
constexpr const char* kOwn = "192.168.1.10";  // the recording sockets' own address
constexpr const char* kPeer = "192.168.1.20";
constexpr plat::Rgb kBorder = plat::MakeRgb(9, 8, 7);

auto& TheBench() {
  return fuzzkit::Bench<EngineTest>::Once({}, [](auto& brain) {
    Mind& ai = brain.mind();
    udptest::Configure(ai, kOwn, kPeer, 7000, "Secret", "theirs");
    for (int i = 0; i < 5; ++i) DoUDP(ai);
    ai.shell.RQSlider[5] = 1;
    ai.senses.DXScreen.Resize(321, 241, kBorder);
  });
}
}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 39400) return -1;
  TheBench().Run([&](auto& brain) {
    Mind& ai = brain.mind();
    brain.test().mem.sockets.QueueUdp(ai.msg.RXSocket, kPeer, fuzzkit::Text(data, size));
    RecvIt(ai);
    for (int x = 0; x <= 320; ++x)
      if (ai.senses.DXScreen.At(x, 0) != kBorder) std::abort();
    for (int y = 0; y <= 240; ++y)
      if (ai.senses.DXScreen.At(0, y) != kBorder) std::abort();
  });
  return 0;
}
