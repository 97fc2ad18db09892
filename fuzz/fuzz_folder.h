// A start folder put back as it was after each input, for the fuzz targets:
// FolderSnapshot takes a folder's files and puts them back when anything
// happened there (inotify tells); FolderBench is a folder of its own, made
// once per process, for the targets without a Mind.
#pragma once

#include <stdlib.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "testing/temp_folder.h"

namespace fuzzkit {

// Ends the process with `what` and the last system error: the bench can't
// put the start folder back.
[[noreturn]] void Fail(const std::string& what);
// The whole file.
std::string Slurp(const std::string& path);
// Writes the file anew: its length, and only the blocks that are not all
// zero (a database file is mostly holes).
void WriteSparse(const std::string& path, const std::string& bytes, unsigned mode);

// The files and folders of a folder, put back as they were when taken. The
// file `skip` (relative to the folder; empty: none) is left to its owner:
// only whether someone other than its open descriptor wrote, replaced or
// removed it is told.
class FolderSnapshot {
 public:
  FolderSnapshot(std::string root, std::string skip);
  ~FolderSnapshot();
  FolderSnapshot(const FolderSnapshot&) = delete;
  FolderSnapshot& operator=(const FolderSnapshot&) = delete;

  // Reads what happened since the last call; true when the skipped file was
  // closed after a write, created, removed, or renamed.
  bool SkippedFileTouched();
  // Puts back every file and folder (but the skipped file) when anything
  // happened in the folder since the snapshot or the last restore.
  void Restore();
  // Whether the folder holds what it held at the snapshot, read afresh (the
  // bench's self-check: FUZZ_BENCH_CHECK=1).
  bool Holds() const;

 private:
  struct File {
    std::string bytes;
    unsigned mode = 0;
  };
  void Watch();
  void Drain();
  void Read();

  std::string root_;
  std::string skip_;
  std::set<std::string> folders_;
  std::map<std::string, File> files_;
  int inotify_ = -1;
  std::map<int, std::string> watched_;
  bool changed_ = false;
  bool skipTouched_ = false;
};

// A start folder of its own for targets without a Mind, made once and put
// back as it was after each input.
class FolderBench {
 public:
  // `prepare` lays out the files every input starts from.
  static FolderBench& Once(const std::string& name, const std::vector<std::string>& subFolders = {},
                           const std::function<void(const TempFolder&)>& prepare = {}) {
    static FolderBench bench(name, subFolders, prepare);
    return bench;
  }

  template <class Body>
  void Run(Body body) {
    body(folder_);
    snapshot_->Restore();
    if (check_ && !snapshot_->Holds()) Fail("the start folder was not put back");
  }

 private:
  FolderBench(const std::string& name, const std::vector<std::string>& subFolders,
              const std::function<void(const TempFolder&)>& prepare)
      : folder_(name, subFolders) {
    if (prepare) prepare(folder_);
    snapshot_ = std::make_unique<FolderSnapshot>(folder_.path, "");
  }

  TempFolder folder_;
  // FUZZ_BENCH_CHECK=1: each restore checked against the snapshot (slow).
  bool check_ = getenv("FUZZ_BENCH_CHECK") != nullptr;
  std::unique_ptr<FolderSnapshot> snapshot_;
};

}  // namespace fuzzkit

// Makes the target's bench (`getter()`) before the first input, so that its
// set-up does not count against the first input's time.
#define FUZZ_BENCH_AT_START(getter)                  \
  extern "C" int LLVMFuzzerInitialize(int*, char***) { \
    getter();                                        \
    return 0;                                        \
  }
