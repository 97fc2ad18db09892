// The Ai's dictionary (the program lexicon, beside this benchmark in the
// build's bin folder): its start until the first look-up page is answered,
// with its resident memory once the search page's word map is built; one
// look-up page over a connection of its own, as the Ai fetches it; and the
// whole exchange of a line with one word the Ai does not know on the grown
// brain of 100,000 cells, with LM learning on (download, extraction,
// learning, reply) against the same lines with it off.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "bench/exchange.h"
#include "common/common.h"
#include "platform/downloads.h"
#include "platform/posix/program_service.h"

namespace {

std::string Program() { return common::ProgramFolder() + "lexicon"; }

plat::ProgramService MakeService() {
  return plat::ProgramService(Program(), {"--listen-fd", common::BareNum(plat::ProgramService::kListenFd),
                                          "--parent-fd", common::BareNum(plat::ProgramService::kParentFd)});
}

// One GET over a connection of its own; the whole answer.
std::string Get(int port, const std::string& target) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  std::string got;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: dictionary.localhost\r\n\r\n";
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[8192];
      for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) got.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return got;
}

// Single-word nouns of WordNet, in the index's order: words a brain of
// made-up words does not hold.
std::vector<std::string> Nouns(size_t count) {
  std::vector<std::string> out;
  std::ifstream index("/usr/share/wordnet/index.noun");
  std::string line;
  while (out.size() < count && std::getline(index, line)) {
    const std::string word = line.substr(0, line.find(' '));
    if (word.size() < 4 || word.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) continue;
    out.push_back(word);
  }
  return out;
}

double ResidentMB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return common::TextToNumber(line.substr(6)) / 1024.0;
  return 0;
}

void BM_DictionaryStart(benchmark::State& state) {
  std::vector<double> ms;
  double resident = 0;
  for (auto _ : state) {
    plat::ProgramService service = MakeService();
    const auto start = std::chrono::steady_clock::now();
    const int port = service.Port();
    if (port == 0 || !common::Contains(Get(port, "/developer/SQL/search.pl?w=okapi"), "okapi1. noun")) {
      state.SkipWithError("lexicon did not answer");
      return;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    // The search page waits for the word map: then the memory is whole.
    Get(port, "/web?q=okapi");
    resident = ResidentMB(service.Pid());
    service.Stop();
    state.ResumeTiming();
  }
  benchexchange::TimeCounters(state, "ready_", ms);
  state.counters["resident_MB"] = resident;
}
BENCHMARK(BM_DictionaryStart)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_DictionaryLookUpPage(benchmark::State& state) {
  plat::ProgramService service = MakeService();
  const int port = service.Port();
  const std::vector<std::string> words = Nouns(5000);
  if (port == 0 || words.empty() || Get(port, "/web?q=okapi").empty()) {
    state.SkipWithError("lexicon did not answer");
    return;
  }
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Get(port, "/developer/SQL/search.pl?w=" + words[next++ % words.size()]));
}
BENCHMARK(BM_DictionaryLookUpPage)->Unit(benchmark::kMicrosecond)->Iterations(5000)->UseRealTime();

// Lines "what is a WORD" on the grown brain, a new WordNet noun in each, with
// LM learning on (state.range(0) 1) or off (0).
void BM_ExchangeWithUnknownWord(benchmark::State& state) {
  plat::ProgramService service = MakeService();
  const int port = service.Port();
  if (port == 0 || Get(port, "/web?q=okapi").empty()) {
    state.SkipWithError("lexicon did not answer");
    return;
  }
  plat::MemoryPlatform mem;
  plat::CurlDownloads curl;
  mem.downloads.HandOnTo(&curl);
  mem.dictionary.port = port;
  benchbrain::Options options;
  options.cells = benchbrain::kGrownCells;
  options.trainingFiles = true;
  const std::string folder = benchbrain::CopyOfBrain(state, options, "bench_dictionary");
  if (folder.empty()) return;
  {
    Mind ai(mem.platform(), folder);
    StartUp(ai, {});
    EndBackup(ai);
    ai.shell.LearnSwitch[11] = static_cast<std::uint8_t>(state.range(0));
    std::vector<std::string> inputs;
    for (const std::string& w : Nouns(static_cast<size_t>(state.max_iterations))) inputs.push_back("what is a " + w);
    const std::int32_t downloadsBefore = ai.shell.ProcessCounters[146];
    std::vector<double> times, cpuTimes;
    benchexchange::Exchanges(&state, ai, inputs, benchexchange::EnterOnMemoryPlatform, times, cpuTimes);
    benchexchange::TimeCounters(state, "", times);
    state.counters["look_ups"] = ai.shell.ProcessCounters[146] - downloadsBefore;
    state.counters["cells_after"] = ai.bd.BDLastEntry;
    ai.shell.Run = 0;
    ShutDown(ai);
  }
  mem.downloads.HandOnTo(nullptr);
  benchbrain::RemoveFolder(folder);
}
BENCHMARK(BM_ExchangeWithUnknownWord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

}  // namespace
