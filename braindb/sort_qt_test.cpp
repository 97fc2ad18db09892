// The sort on the real toolkit: its training files are renamed on a thread of
// their own while the sorted database is written and the window messages run
// (a timer ticking on the main thread); every cell ends with its own pairs.
#include <gtest/gtest.h>

#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "mind/mind.h"
#include "testing/qt_test_mind.h"

namespace {

TEST(SortOnTheDesktop, TrainingFilesFollowTheirCellsWhileTheWindowsRun) {
  QtTestMind t;
  Mind& ai = t.ai;
  ASSERT_TRUE(OpenBrainDatabase(ai));
  constexpr std::int32_t kLast = 6000;
  const std::int32_t types[] = {0, 32, 136, 60, 40, 72, 96, 120, 132, 133, 7};
  CellRecord& c = ai.bd.NNExpandedFields;
  for (std::int32_t n = 2001; n <= kLast; ++n) {
    c = CellRecord{};
    c.Translation6 = "w" + std::to_string(n);
    c.Translation4 = types[n % 11];
    c.WeightsFile = std::to_string(n) + ".nnt";
    ASSERT_TRUE(WriteCell(ai, n));
    ASSERT_TRUE(common::WriteFileBytes(t.folder.Path("weights/" + std::to_string(n) + ".nnt"), "pairs of w" + std::to_string(n)));
  }
  c = CellRecord{};
  c.Node01ToCell = kLast;
  c.Node01ToNode = kLast - 1;
  ASSERT_TRUE(WriteCell(ai, 1));

  plat::Ui& ui = t.ui();
  const plat::WindowId w = ui.CreateWindow({}, [](plat::WindowId, const plat::Event&) -> std::intptr_t { return 0; });
  ui.SetTimer(w, 1, 1);
  SortBrain(ai, "Keyword");
  ui.KillTimer(w, 1);
  ui.DestroyWindow(w);

  std::int32_t moved = 0;
  for (std::int32_t n = 2001; n <= kLast; ++n) {
    ASSERT_TRUE(ReadCell(ai, n));
    const std::string word = c.Translation6;
    std::string pairs;
    ASSERT_TRUE(common::ReadFileBytes(c.WeightsFile, pairs)) << "cell " << n << " names " << c.WeightsFile.Str();
    EXPECT_EQ(pairs, "pairs of " + word) << "cell " << n;
    moved += word != "w" + std::to_string(n);
  }
  EXPECT_GT(moved, 3500);
  EXPECT_FALSE(common::FileExists(t.folder.Path("data/SBMoves.txt")));
}

}  // namespace
