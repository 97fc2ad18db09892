// Power cuts at every call of an operation, on the file-system twin
// (platform/memory/faulty_files.h):
//
//   PowerCutSweep sweep(t.folder.path);            // the brain to start from
//   const long calls = sweep.Calls(operation);     // run whole once
//   for (long k = 1; k <= calls; ++k) {
//     sweep.CutAt(k, 0, operation);                // cut before call k
//     ... start again on sweep.Folder() and look ...
//   }
//
// Each run starts from a fresh copy of the brain, in a child process that
// opens it as a start does, watches the folders "data" and "weights", runs
// the operation and ends at the cut.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "mind/mind.h"
#include "platform/memory/faulty_files.h"
#include "testing/temp_folder.h"

// Each word cell of the brain (2000 to the last cell, taken cells left out)
// by its word: its cell number, its type and the pairs its training file
// holds; what a brain cut short is compared by.
std::map<std::string, std::string> WordCellsWithPairs(Mind& ai);

class PowerCutSweep {
 public:
  using Operation = std::function<void(Mind&)>;

  // `pristine`: the start folder every run copies (its database closed).
  explicit PowerCutSweep(std::string pristine) : pristine_(std::move(pristine)) {}

  // The calls the operation makes through the twin, run whole on a copy.
  long Calls(const Operation& operation);
  // Runs the operation on a fresh copy and cuts the power before call
  // `call`, keeping `keptNames` name changes of each folder and the pages
  // written since their file's last sync that `pagesKept` chooses (none when
  // empty); false when the operation ended first (or the copy could not be
  // started).
  bool CutAt(long call, size_t keptNames, const Operation& operation, const plat::PagesKept& pagesKept = {});
  // The start folder of the runs (ends with "/").
  const std::string& Folder() const { return work_.path; }

 private:
  bool FreshCopy();
  // Runs the operation in a child (no cut for call 0); its exit code, and
  // the calls it made when it ended.
  int InChild(long call, size_t keptNames, const plat::PagesKept& pagesKept, const Operation& operation, long& calls);

  std::string pristine_;
  TempFolder work_{"power_cut_run"};
};
