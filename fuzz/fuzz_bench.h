// One set-up per fuzzing process: a fixture of the test kit is made once,
// and between inputs only what an input can change is put back as it was.
//
//   fuzzkit::Bench<CellsTest>& bench = fuzzkit::Bench<CellsTest>::Once(prepare, state);
//   bench.Run([&](auto& fixture) { routine(fixture.mind()); });
//
// `prepare` runs once after the fixture's set-up (the cells and files every
// input starts from); `state` runs after the set-up and again after every
// reset (what an input starts from in the Mind and on the platform: windows,
// settings held in memory). After each input:
//  - every subsystem of the Mind but the Brain Database is made anew, and
//    the Brain Database's state is put back as it was after `prepare`;
//  - the in-memory platform is made anew (windows, timers, sockets, traces);
//  - the records of the Brain Database file the input wrote are written back
//    as they were; a file that was replaced, grown, written by anyone else or
//    opened anew is written back whole and opened again;
//  - every other file of the start folder the input made, changed or removed
//    is put back (inotify tells whether anything happened there at all).
// So each input meets the state the first one met, and a run costs the
// routine's own work and little more.
#pragma once

#include <stdlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "braindb/braindb.h"
#include "fuzz/fuzz_folder.h"
#include "fuzz/fuzz_kit.h"
#include "mind/mind.h"
#include "testing/test_mind.h"

namespace fuzzkit {

// The Brain Database's file and state, put back after each input.
class BrainSnapshot {
 public:
  explicit BrainSnapshot(Mind& ai);
  ~BrainSnapshot();
  BrainSnapshot(const BrainSnapshot&) = delete;
  BrainSnapshot& operator=(const BrainSnapshot&) = delete;

  // Relative to the start folder; empty when the database was shut.
  const std::string& RelativePath() const { return relative_; }
  // Before an input: notes the records written from now on.
  void Arm();
  // After an input (with no worker left): the file and the state as taken.
  // `touched`: someone else wrote, replaced or removed the file.
  void Restore(bool touched);
  // Whether the file holds what it held at the snapshot, and the database
  // finds the words of its cells as it did (the bench's self-check).
  bool Holds() const;

 private:
  bool RestoreRecords();
  void RestoreWhole();
  void Stat();

  Mind& ai_;
  bool open_ = false;
  std::string path_;
  std::string relative_;
  std::string bytes_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  // The state but the file (BrainDb's other members).
  std::unique_ptr<BrainDb> state_;
};

// Makes every subsystem of the Mind but the Brain Database anew (the hooks
// the Mind sets kept), and the in-memory platform.
void RenewMind(TestMind& t);

template <class Fixture>
class Bench {
 public:
  using Step = std::function<void(Fixed<Fixture>&)>;

  // The process's one bench, made on the first call.
  static Bench& Once(const Step& prepare = {}, const Step& state = {}) {
    static Bench bench(prepare, state);
    return bench;
  }

  template <class Body>
  void Run(Body body) {
    brain_->Arm();
    body(fixture_);
    Reset();
  }

  Fixed<Fixture>& fixture() { return fixture_; }

 private:
  Bench(const Step& prepare, const Step& state) : state_(state) {
    if (prepare) prepare(fixture_);
    brain_ = std::make_unique<BrainSnapshot>(fixture_.mind());
    folder_ = std::make_unique<FolderSnapshot>(fixture_.test().folder.path, brain_->RelativePath());
    Reset();
  }

  void Reset() {
    EndBackup(fixture_.mind());
    RenewMind(fixture_.test());
    brain_->Restore(folder_->SkippedFileTouched());
    folder_->Restore();
    fixture_.ResetState();
    if (state_) state_(fixture_);
    if (check_ && !(brain_->Holds() && folder_->Holds())) Fail("the start folder was not put back");
  }

  Fixed<Fixture> fixture_;
  Step state_;
  // FUZZ_BENCH_CHECK=1: each reset checked against the snapshot (slow).
  bool check_ = getenv("FUZZ_BENCH_CHECK") != nullptr;
  std::unique_ptr<BrainSnapshot> brain_;
  std::unique_ptr<FolderSnapshot> folder_;
};

}  // namespace fuzzkit
