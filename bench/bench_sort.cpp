// Sorting a Brain Database. BM_SortBrain: 100,000 cells laid down in place,
// word cells of every zone in mixed order, each with links and a cell
// reference to renumber, no training files. BM_SortWithTrainingFiles works on
// a copy of the cached grown brain (bench/brain_cache.h) of 100,000 or
// 400,000 cells never sorted, each dictionary cell with its training file:
// its first sort (nearly every cell and file moves), then sorts after it
// learned sentence codes (type 32, the first zone: every word cell after
// them moves up, and its file with it). Each reports the machine's load
// (one-minute average, /proc/loadavg) when it began.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/brain_cache.h"
#include "bench/realistic_brain.h"
#include "braindb/braindb.h"
#include "braindb/cell_record.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/temp_folder.h"

namespace {

constexpr std::int32_t kCells = 100000;

double LoadAverage() {
  double load = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

std::string MakeStartFolder() {
  const std::string folder = testkit::MakeTempFolder("bench_sort");
  if (folder.empty()) return "";
  common::MakeFolder(folder + "data");
  common::MakeFolder(folder + "weights");
  return folder;
}

void FillDatabase(Mind& ai) {
  const std::int32_t types[] = {0, 32, 136, 60, 40, 72, 96, 120, 132, 133, 7, 12};
  CellRecord& cell = ai.bd.NNExpandedFields;
  for (std::int32_t n = 2; n <= kCells; ++n) {
    cell = CellRecord{};
    if (n > 2000) {
      cell.Translation4 = types[n % 12];
      cell.Translation6 = "word" + std::to_string(n);
      cell.Node01ToCell = 2001 + (n * 7919) % (kCells - 2000);
      cell.Node05ToCell = 2001 + (n * 104729) % (kCells - 2000);
      cell.WeightsMiscVar04 = "<activate cell:" + std::to_string(2001 + (n * 31) % (kCells - 2000)) + ">";
    }
    WriteCell(ai, n);
  }
  cell = CellRecord{};
  cell.Node01ToCell = kCells;
  cell.Node01ToNode = 1;
  WriteCell(ai, 1);
}

void BM_SortBrain(benchmark::State& state) {
  const std::string folder = MakeStartFolder();
  plat::MemoryPlatform mem;
  Mind ai(mem.platform(), folder);
  if (folder.empty() || !OpenBrainDatabase(ai)) {
    state.SkipWithError("no database");
    return;
  }
  FillDatabase(ai);
  state.counters["load"] = LoadAverage();
  for (auto _ : state) SortBrain(ai, "Keyword");
  state.counters["cells"] = kCells;
  CloseBrainDatabase(ai);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SortBrain)->Unit(benchmark::kMillisecond)->Iterations(3);

// Adds `count` sentence-code cells (type 32) after the last cell, as learning
// does; the next sort puts them in the first zone.
void LearnSentenceCodes(Mind& ai, std::int32_t count) {
  ReadCell(ai, 1);
  const std::int32_t last = ai.bd.NNExpandedFields.Node01ToCell;
  for (std::int32_t k = 1; k <= count; ++k) {
    ai.bd.NNExpandedFields = CellRecord{};
    ai.bd.NNExpandedFields.Translation4 = 32;
    ai.bd.NNExpandedFields.Translation6 = "#$" + std::to_string(k);
    ai.bd.NNExpandedFields.Translation8 = "a reply learned later";
    WriteCell(ai, last + k);
  }
  ReadCell(ai, 1);
  ai.bd.NNExpandedFields.Node01ToCell = last + count;
  WriteCell(ai, 1);
}

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// On a copy of the cached brain never sorted: its first sort, timed by hand
// (counters first_sort_ms, its wall time, and first_sort_cpu_ms, the CPU time
// of every thread), then each iteration learns 100 sentence codes (not
// timed) and sorts again. The CPU time counts every thread of the process:
// the training files are renamed on a thread of their own.
void BM_SortWithTrainingFiles(benchmark::State& state) {
  benchbrain::Options options;
  options.cells = static_cast<std::int32_t>(state.range(0));
  options.sort = false;
  options.trainingFiles = true;
  const std::string folder = benchbrain::CopyOfBrain(state, options, "bench_sortcopy");
  if (folder.empty()) return;
  {
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), folder);
    OpenBrainDatabase(ai);
    // The copy just made is on the disk, as a brain in use is.
    ::sync();
    state.counters["load"] = LoadAverage();
    const double cpu = ProcessCpuMs();
    const auto start = std::chrono::steady_clock::now();
    SortBrain(ai, "Keyword");
    state.counters["first_sort_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["first_sort_cpu_ms"] = ProcessCpuMs() - cpu;
    for (auto _ : state) {
      state.PauseTiming();
      LearnSentenceCodes(ai, 100);
      state.ResumeTiming();
      SortBrain(ai, "Keyword");
    }
    CloseBrainDatabase(ai);
  }
  state.counters["cells"] = static_cast<double>(options.cells);
  benchbrain::RemoveFolder(folder);
}
BENCHMARK(BM_SortWithTrainingFiles)
    ->Apply(benchbrain::BrainSizes)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

// What the file system alone asks for the renames of a sort: a folder of one
// one-byte file "<n>.nnt" for each cell of the brain size, each
// renamed once per iteration to the name of a number 100 higher, the highest
// first, as a sort that puts 100 new cells before them renames them. Plain
// renameat calls, none of the sort's own work: BM_SortWithTrainingFiles
// compared with this shows what the sort adds.
void BM_RenameFloor(benchmark::State& state) {
  const auto files = static_cast<std::int32_t>(state.range(0));
  const std::string folder = testkit::MakeTempFolder("bench_renames");
  const int fd = folder.empty() ? -1 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    state.SkipWithError("no folder");
    return;
  }
  for (std::int32_t n = 1; n <= files; ++n) {
    const int file = ::openat(fd, (std::to_string(n) + ".nnt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0 || ::write(file, "x", 1) != 1) {
      state.SkipWithError("can't make the files");
      break;
    }
    ::close(file);
  }
  ::sync();
  state.counters["load"] = LoadAverage();
  std::int32_t shift = 0;
  for (auto _ : state) {
    for (std::int32_t n = files; n >= 1; --n) {
      const std::string from = std::to_string(n + shift) + ".nnt", to = std::to_string(n + shift + 100) + ".nnt";
      if (::renameat(fd, from.c_str(), fd, to.c_str()) != 0) state.SkipWithError("a rename failed");
    }
    shift += 100;
  }
  ::close(fd);
  state.counters["files"] = files;
  benchbrain::RemoveFolder(folder);
}
BENCHMARK(BM_RenameFloor)->Apply(benchbrain::BrainSizes)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the file system alone asks for the sorted database: a new file of one
// record for each cell written in parts of 1,024 records, as the sort writes
// it, and synced. Plain write calls of a buffer of zeros.
void BM_WriteFloor(benchmark::State& state) {
  const auto records = static_cast<std::int64_t>(state.range(0));
  const std::string folder = testkit::MakeTempFolder("bench_write");
  if (folder.empty()) {
    state.SkipWithError("no folder");
    return;
  }
  const std::string path = folder + "sorted.dat";
  const std::vector<unsigned char> part(static_cast<size_t>(1024) * cellfmt::kRecordSize);
  state.counters["load"] = LoadAverage();
  for (auto _ : state) {
    std::remove(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    for (std::int64_t done = 0; ok && done < records; done += 1024) {
      const size_t length = static_cast<size_t>(std::min<std::int64_t>(1024, records - done)) * cellfmt::kRecordSize;
      ok = ::write(fd, part.data(), length) == static_cast<ssize_t>(length);
    }
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) state.SkipWithError("can't write the file");
  }
  state.counters["cells"] = static_cast<double>(records);
  benchbrain::RemoveFolder(folder);
}
BENCHMARK(BM_WriteFloor)->Apply(benchbrain::BrainSizes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
