// Texts that came over the window-message channel, taken by the receive
// step: each line of the input is one text, handled oldest first.
#include "engine/test_engine.h"
#include "fuzz/fuzz_bench.h"
#include "messaging/messaging.h"

namespace {
auto& TheBench() {
  return fuzzkit::Bench<EngineTest>::Once({}, [](auto& brain) { brain.mind().shell.MessageBoxOn = 1; });
}
}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  TheBench().Run([&](auto& brain) {
    Mind& ai = brain.mind();
    for (const std::string& line : fuzzkit::Lines(fuzzkit::Text(data, size)))
      ai.msg.PendingWindowMessages.push_back(line);
    for (int poll = 0; poll < 8 && !ai.msg.PendingWindowMessages.empty(); ++poll) RecvIt(ai);
  });
  return 0;
}
