// Datagrams from the peer, read by the UDP receiver. The input holds up to
// four datagrams, cut at each record separator (0x1E); each is received in
// one poll, in turn, from the configured peer.
#include "engine/test_engine.h"
#include "fuzz/fuzz_bench.h"
#include "messaging/messaging.h"
#include "messaging/udp_test_kit.h"

namespace {
constexpr const char* kOwn = "192.168.1.10";  // the recording sockets' own address
constexpr const char* kPeer = "192.168.1.20";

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
    for (int packet = 0; packet < 4 && from <= text.size(); ++packet) {
      std::size_t end = text.find('\x1e', from);
      if (end == std::string::npos) end = text.size();
      brain.test().mem.sockets.QueueUdp(ai.msg.RXSocket, kPeer, text.substr(from, end - from));
      RecvIt(ai);
      from = end + 1;
    }
  });
  return 0;
}
