// Grown brains kept between runs of the benchmarks: building one of 400,000
// cells with its training files takes minutes, so each is built once into a
// folder of the temporary folder (mindcore_bench_brains/<its options>) and
// every benchmark works on a copy of it.
//
// The brains of 100,000 cells are always measured; those of 400,000 (near the
// file's limit: 2 GB of database and a training file a cell) only when the
// environment names them: MINDCORE_BENCH_LARGE=1. Remove the cache folder to
// get the disk back.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/realistic_brain.h"
#include "benchmark/benchmark.h"

namespace benchbrain {

inline constexpr std::int32_t kGrownCells = 100000;
inline constexpr std::int32_t kLargestCells = 400000;

// The brain sizes a benchmark runs at (see above).
inline void BrainSizes(benchmark::internal::Benchmark* b) {
  b->Arg(kGrownCells);
  const char* large = std::getenv("MINDCORE_BENCH_LARGE");
  if (large != nullptr && *large != '\0' && std::string(large) != "0") b->Arg(kLargestCells);
}

inline std::filesystem::path CacheRoot() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec || base.empty()) base = "/tmp";
  return base / "mindcore_bench_brains";
}

// The cached brain of these options, built when missing; "" with `failed`
// set when it can't be.
inline std::string CachedBrain(const Options& o, std::string& failed) {
  const std::string key = "cells" + std::to_string(o.cells) + "-replies" + std::to_string(o.replyCells) +
                          (o.trainingFiles ? "-files" : "") + (o.sort ? "-sorted" : "-unsorted") + "-seed" +
                          std::to_string(o.seed) + "-v1";
  const std::filesystem::path ready = CacheRoot() / key;
  std::error_code ec;
  if (std::filesystem::exists(ready / "data" / "BrainDatabase.dat", ec)) return ready.string() + "/";
  std::filesystem::create_directories(CacheRoot(), ec);
  std::string part = (CacheRoot() / (key + ".part-XXXXXX")).string();
  if (::mkdtemp(part.data()) == nullptr) part.clear();
  if (!part.empty()) {
    part += "/";
    for (const auto& sub : DataFolders()) common::MakeFolder(part + sub);
  }
  if (part.empty()) {
    failed = "no folder for the brain";
    return "";
  }
  failed = BuildBrain(part, o);
  // A start and an exit, as a brain in use has had: the start-up cells are
  // settled (a brain kept unsorted is not started: the start-up would sort
  // it). Its backups (the start's and the first sort's) are not kept.
  if (failed.empty() && o.sort) {
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), part);
    StartUp(ai, {});
    ai.shell.Run = 0;
    ShutDown(ai);
  }
  for (const char* backup : {"BrainDatabase.bak", "BrainDatabase_COPY.dat"})
    std::filesystem::remove(std::filesystem::path(part) / "data" / backup, ec);
  if (failed.empty()) std::filesystem::rename(part, ready, ec);
  // Another run may have put its own there meanwhile.
  std::filesystem::remove_all(part, ec);
  if (!failed.empty()) return "";
  if (!std::filesystem::exists(ready / "data" / "BrainDatabase.dat", ec)) {
    failed = "the brain could not be kept in " + ready.string();
    return "";
  }
  return ready.string() + "/";
}

// A cell's own training file ("<n>.nnt"): the exchanges and start-ups
// measured here only read those of the cells they find, and replace one only
// whole (a new file renamed over the name), so a copy of the brain may share
// them with the cache.
inline bool OwnTrainingFile(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  return file.parent_path().filename() == "weights" && name.size() > 4 && name.ends_with(".nnt") &&
         name.find_first_not_of("0123456789") == name.size() - 4;
}

// Copies the folder `from` into `to` (both ending in "/"), the cells'
// training files as hard links, the work shared out among a few threads: a
// brain of 400,000 cells has as many training files, and one copy after the
// other (and later their removal) takes many minutes. What failed, or "".
inline std::string CopyTree(const std::string& from, const std::string& to) {
  const std::filesystem::path source(from), copy(to);
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(from, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::filesystem::path target = copy / it->path().lexically_relative(source);
    if (it->is_directory()) {
      std::filesystem::create_directories(target, ec);
    } else {
      files.push_back(it->path());
    }
  }
  if (ec) return "copy: " + ec.message();
  constexpr size_t kThreads = 4;
  std::vector<std::string> failures(kThreads);
  {
    std::vector<std::jthread> workers;
    for (size_t t = 0; t < kThreads; ++t)
      workers.emplace_back([&, t] {
        std::error_code copyError;
        for (size_t i = t; i < files.size() && failures[t].empty(); i += kThreads) {
          const std::filesystem::path target = copy / files[i].lexically_relative(source);
          if (OwnTrainingFile(files[i])) {
            std::filesystem::create_hard_link(files[i], target, copyError);
          } else {
            std::filesystem::copy_file(files[i], target, std::filesystem::copy_options::overwrite_existing, copyError);
          }
          if (copyError) failures[t] = "copy: " + copyError.message();
        }
      });
  }
  for (const std::string& failure : failures)
    if (!failure.empty()) return failure;
  return "";
}

// A copy of the cached brain of these options in a new start folder, as a
// user copies an installation; "" (the benchmark skipped) when it can't be
// made.
inline std::string CopyOfBrain(benchmark::State& state, const Options& o, const char* name) {
  std::string failed;
  const std::string cached = CachedBrain(o, failed);
  std::string folder;
  if (!cached.empty()) {
    folder = testkit::MakeTempFolder(name);
    std::error_code ec;
    if (folder.empty()) {
      failed = "no folder";
    } else {
      failed = CopyTree(cached, folder);
    }
  }
  if (failed.empty()) return folder;
  state.SkipWithError(failed.c_str());
  std::error_code ec;
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  return "";
}

inline void RemoveFolder(const std::string& folder) {
  std::error_code ec;
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

}  // namespace benchbrain
