// A sort cut short by a power cut at any call, or whose rename fails at any
// step, on the file-system twin: after the next start every word is in its
// cell of before the sort or of after it (all of them the one or the other),
// with its own pairs, and the next sort completes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "braindb/braindb.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/power_cut.h"
#include "testing/test_brain.h"

namespace {

using BrainState = std::map<std::string, std::string>;

BrainState StateOf(Mind& ai) { return WordCellsWithPairs(ai); }

// A brain whose word cells mostly move in a sort: two in three have a
// training file of their own pairs, the others name a file that is not
// there; a few name a file of another kind (not a trained network's), which
// a sort sets aside and copies back; it was never sorted.
class SortPowerCut : public TestBrain {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    const std::int32_t types[] = {0, 32, 136, 60, 40, 72, 96, 120, 132, 133, 7};
    for (std::int32_t n = 2001; n <= kLast; ++n) {
      const std::string word = "w" + std::to_string(n);
      PutWord(n, word, types[n % 11]);
      const std::string file = std::to_string(n) + (n % 7 == 0 ? ".wts" : ".nnt");
      buf().WeightsFile = file;
      ASSERT_TRUE(WriteCell(ai, n));
      if (n % 3 != 0) {
        ASSERT_TRUE(common::WriteFileBytes(t.Path("weights/" + file), "pairs of " + word));
      }
    }
    SetHeader(kLast);
    before_ = StateOf(ai);
    CloseBrainDatabase(ai);
  }

  // What the brain holds once started on the sweep's folder.
  BrainState Restarted(const PowerCutSweep& sweep, bool sortAgain) {
    plat::MemoryPlatform mem;
    Mind again(mem.platform(), sweep.Folder());
    if (!StartBrainDatabase(again)) return {};
    if (sortAgain) SortBrain(again, "Keyword");
    return StateOf(again);
  }

  // The copies' work files left in the folder "weights" (none after a start,
  // nor after a sort that kept the old brain).
  static std::vector<std::string> WorkFilesLeft(const PowerCutSweep& sweep) {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(sweep.Folder() + "/weights"))
      if (entry.path().extension() == ".part") left.push_back(entry.path().filename().string());
    return left;
  }

  static constexpr std::int32_t kLast = 2075;
  BrainState before_;
  const PowerCutSweep::Operation sort_ = [](Mind& m) { SortBrain(m, "Keyword"); };
};

// Cut points are shared out among the entries by their number, so that each
// entry stays short: entry p takes the calls p + 1, p + 1 + kSortParts, ...
constexpr long kSortParts = 8;
// The name changes not yet synced that a cut keeps, in each folder: none, the
// first few of them in the order they were made (a file system may keep any
// such beginning and lose the rest), or all.
constexpr size_t kKeptNames[] = {0, 1, 2, 5, 20, SIZE_MAX};
class SortPowerCutSweep : public SortPowerCut, public ::testing::WithParamInterface<std::tuple<size_t, long>> {};

std::string KeptName(size_t kept) {
  if (kept == 0) return "NamesLost";
  if (kept == SIZE_MAX) return "NamesKept";
  return "First" + std::to_string(kept) + "NamesKept";
}

TEST_P(SortPowerCutSweep, EveryCellIsAsBeforeOrAsAfter) {
  const auto [kept, part] = GetParam();
  PowerCutSweep sweep(t.folder.path);
  const long calls = sweep.Calls(sort_);
  ASSERT_GT(calls, 50);
  const BrainState after = Restarted(sweep, false);
  ASSERT_EQ(after.size(), before_.size());
  ASSERT_NE(after, before_);
  long cuts = 0, asBefore = 0;
  for (long k = part + 1; k <= calls; k += kSortParts) {
    ASSERT_TRUE(sweep.CutAt(k, kept, sort_)) << "call " << k;
    ++cuts;
    const BrainState found = Restarted(sweep, false);
    EXPECT_TRUE(found == before_ || found == after) << "cut before call " << k << " of " << calls;
    EXPECT_EQ(WorkFilesLeft(sweep), std::vector<std::string>{}) << "cut before call " << k;
    asBefore += found == before_;
    EXPECT_EQ(Restarted(sweep, true), after) << "the sort after a cut before call " << k;
  }
  std::printf("sort: %ld cut points of %ld calls (%s), %ld left as before\n", cuts, calls, KeptName(kept).c_str(),
              asBefore);
}

INSTANTIATE_TEST_SUITE_P(Cuts, SortPowerCutSweep,
                         ::testing::Combine(::testing::ValuesIn(kKeptNames), ::testing::Range(0L, kSortParts)),
                         [](const auto& info) {
                           return KeptName(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param));
                         });

// A rename that fails at any step of the sort, its own or one of the whole-
// file writes': before the sorted database is in place, the database and
// every training file stay as they were and the failure is told; after it,
// the next start finishes the moves. Either way the next sort completes.
class SortRenameFault : public SortPowerCut, public ::testing::WithParamInterface<long> {};

TEST_P(SortRenameFault, KeepsTheOldBrainOrFinishesTheNew) {
  const long part = GetParam();
  PowerCutSweep sweep(t.folder.path);
  ASSERT_GT(sweep.Calls(sort_), 0);
  const BrainState after = Restarted(sweep, false);
  const std::string pristine = t.folder.path;
  long renames = 0, keptOld = 0;
  for (long failing = part + 1;; failing += kSortParts) {
    // A fresh copy of the brain for each step.
    std::filesystem::remove_all(sweep.Folder());
    std::filesystem::copy(pristine, sweep.Folder(), std::filesystem::copy_options::recursive);
    plat::MemoryPlatform mem;
    Mind run(mem.platform(), sweep.Folder());
    // The scroll lines reach the debug output.
    run.log.DebugMode = 2;
    ASSERT_TRUE(StartBrainDatabase(run));
    long seen = 0;
    mem.files.FailWhen([&](plat::FileCall call, const std::string&) {
      return call == plat::FileCall::Rename && ++seen == failing ? EIO : 0;
    });
    SortBrain(run, "Keyword");
    mem.files.FailWhen(nullptr);
    if (seen < failing) break;
    ++renames;
    SCOPED_TRACE("rename " + std::to_string(failing) + " failed");
    const BrainState found = StateOf(run);
    CloseBrainDatabase(run);
    if (found == before_) {
      ++keptOld;
      // A message that stops the sort, as a box or as a scroll line.
      const bool told =
          std::any_of(mem.ui.messageBoxes.begin(), mem.ui.messageBoxes.end(),
                      [](const plat::MessageBoxCall& box) { return box.title == "Stop"; }) ||
          std::any_of(mem.debug.lines.begin(), mem.debug.lines.end(),
                      [](const std::string& line) { return line.find("MSG:        Stop, ") != std::string::npos; });
      EXPECT_TRUE(told) << "the failure was not told";
      EXPECT_EQ(WorkFilesLeft(sweep), std::vector<std::string>{});
    } else {
      EXPECT_EQ(found.size(), after.size());
    }
    EXPECT_EQ(Restarted(sweep, false), found == before_ ? before_ : after);
    EXPECT_EQ(Restarted(sweep, true), after);
  }
  std::printf("sort: a failed rename at %ld of its renames, %ld left the old brain\n", renames, keptOld);
  EXPECT_GT(keptOld, 5);
}

INSTANTIATE_TEST_SUITE_P(Steps, SortRenameFault, ::testing::Range(0L, kSortParts));

}  // namespace
