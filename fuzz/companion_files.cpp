// The hand-off and setup files of the companion programs, each read by the
// program's own routine: the first byte of the input chooses the program
// (fetcher's information file, pinger's information file, midibridge's setup
// file), the rest is the file. Downloads and echoes only record.
#include "common/common.h"
#include "fuzz/fuzz_bench.h"
#include "platform/memory/memory.h"
#include "platform/memory/memory_icmp.h"
#include "platform/memory/recording_midi.h"
#include "testing/temp_folder.h"
#include "tools/fetcher/fetcher.h"
#include "tools/midibridge/midibridge.h"
#include "tools/pinger/pinger.h"

namespace {

void Fetcher(const std::string& folder, const std::string& file) {
  common::WriteFileBytes(folder + fetcher::kInfoFile, file);
  fetcher::FetcherState state;
  fetcher::RunFetcher(state, folder, [](const std::string&, const std::string&) { return 1; });
}

void Pinger(const std::string& folder, const std::string& file) {
  common::MakeFolder(folder + "data");
  common::WriteFileBytes(folder + "data/PingInformation.txt", file);
  plat::MemoryIcmp icmp;
  icmp.answers.push_back(plat::EchoReply{});
  pinger::PingerState state;
  pinger::RunPinger(state, folder, icmp, [](const std::string&, const std::string&) {});
}

void Midibridge(const std::string& folder, const std::string& file) {
  common::WriteFileBytes(folder + midibridge::kSetupFile, file);
  plat::MemoryPlatform mem;
  plat::RecordingMidiIn device;
  midibridge::BridgeState bridge;
  midibridge::OpenBridge(bridge, mem.ui, mem.channel, device, folder);
  midibridge::TakeMidiMessage(bridge, plat::PackMidi(0x90, 60, 100));
  midibridge::CloseBridge(bridge);
}

auto& TheBench() { return fuzzkit::FolderBench::Once("companion-fuzz"); }

}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return -1;
  const std::string file = fuzzkit::Text(data + 1, size - 1);
  TheBench().Run([&](const TempFolder& start) {
    switch (data[0] % 3) {
      case 0: Fetcher(start.path, file); break;
      case 1: Pinger(start.path, file); break;
      default: Midibridge(start.path, file); break;
    }
  });
  return 0;
}
