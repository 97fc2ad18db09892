// webgate's settings file and its window-place file.
#include "common/common.h"
#include "fuzz/fuzz_bench.h"
#include "platform/memory/memory.h"
#include "platform/tcp_kit.h"
#include "webgate/webgate.h"

namespace {
auto& TheBench() { return fuzzkit::FolderBench::Once("webgate-fuzz", {"htdocs"}); }
}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Larger inputs are turned away with -1, which tells libFuzzer not to add them to the corpus.
  if (size > 16384) return -1;
  const std::string text = fuzzkit::Text(data, size);
  TheBench().Run([&](const TempFolder& start) {
    common::WriteFileBytes(start.Path("webgateINI.ini"), text);
    // The same input feeds both readers: its first 64 bytes become this file, and a shorter input
    // is taken whole.
    common::WriteFileBytes(start.Path("DaRevidazoINI2"), text.substr(0, 64));
    plat::MemoryPlatform mp;
    plat::TcpKit kit;
    // Built anew in each run, so no member carries settings from one input to the next.
    webgate::Webgate g(mp.platform(), kit, start.path);
    webgate::LoadSettings(g);
    webgate::LoadWindowPos(g);
  });
  return 0;
}
