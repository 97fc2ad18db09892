// Datagrams read by the UDP receiver. The input holds up to 512 datagrams,
// cut at each record separator (0x1E), from the configured peer (every third
// from another address); all wait at once, and the receiver's polls take
// them until none is left, as floods of the peer and of strangers come.
#include "engine/test_engine.h"
#include "fuzz/fuzz_bench.h"
#include "messaging/messaging.h"
#include "testing/udp_test_kit.h"

namespace {
constexpr const char* kOwn = "192.168.1.10";  // the recording sockets' own address
constexpr const char* kPeer = "192.168.1.20";
constexpr const char* kStranger = "10.0.0.9";
constexpr int kDatagrams = 512;

auto& TheBench() {
  return fuzzkit::Bench<EngineTest>::Once({}, [](auto& brain) {
    Mind& ai = brain.mind();
    ai.shell.MessageBoxOn = 1;
    udptest::Configure(ai, kOwn, kPeer, 7000, "Secret", "theirs");
    for (int i = 0; i < 5; ++i) DoUDP(ai);
  });
}
}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  TheBench().Run([&](auto& brain) {
    Mind& ai = brain.mind();
    const std::string text = fuzzkit::Text(data, size);
    std::size_t from = 0;
    for (int packet = 0; packet < kDatagrams && from <= text.size(); ++packet) {
      std::size_t end = text.find('\x1e', from);
      if (end == std::string::npos) end = text.size();
      brain.test().mem.sockets.QueueUdp(ai.msg.RXSocket, packet % 3 == 2 ? kStranger : kPeer,
                                        text.substr(from, end - from));
      from = end + 1;
    }
    // Each poll takes at least one datagram.
    for (int poll = 0; poll <= kDatagrams && brain.test().mem.sockets.QueuedUdp(ai.msg.RXSocket) > 0; ++poll)
      DoUDP(ai);
    DoUDP(ai);
  });
  return 0;
}
