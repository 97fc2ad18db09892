// The text-file search on the real toolkit with two threads live: the image
// worker's cell activations may run a search while the main thread runs its
// own from a timer, with the main window open. The searches take turns
// under the Brain Database hold, the worker never touches a window, and
// every search leaves a whole page.
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "keywords/keywords.h"
#include "mind/mind.h"
#include "shell/shell.h"
#include "testing/qt_test_mind.h"

namespace {

constexpr int kSearches = 15;

// One quiet search, the way a generator or a keyword sets it up; true when
// it left a whole page with the three matches of the fixture.
bool SearchOnce(Mind& ai, const std::string& caller) {
  plat::Hold hold(ai.BDHold);
  if (ai.kw.SearchBusy == 1) return false;
  ai.engine.ToPrint = "blue whale";
  ai.kw.FixWeardFault = "blue whale";
  ai.kw.SearchInfoFile = 819;
  ai.kw.SearchQuiet = 1;
  SearchTextFile(ai, caller);
  const std::vector<std::string> lines = FileLines(ai.StartFolder + "readout/searchresults.html");
  if (lines.empty() || lines.back() != "</html>") return false;
  for (const auto& line : lines)
    if (common::Contains(line, "was found  3 times, in  1 files,  2 files were searched")) return true;
  return false;
}

TEST(TextSearchOnTheDesktop, TheWorkersAndTheMainThreadsSearchesTakeTurns) {
  QtTestMind t;
  Mind& ai = t.ai;
  ai.shell.AiName = "Ai";
  ai.shell.VersionLabel = "ReV021or";
  ai.shell.WinWidth = 630;
  ai.shell.AiWinMaxWidth = 800;
  ASSERT_TRUE(OpenBrainDatabase(ai));
  CellRecord& c = ai.bd.NNExpandedFields;
  c = CellRecord{};
  c.Node01ToCell = 2100;
  ASSERT_TRUE(WriteCell(ai, 1));
  c = CellRecord{};
  c.Translation11 = "data/search_index.txt";
  ASSERT_TRUE(WriteCell(ai, 819));
  std::vector<std::string> many(2000, "a line about the garden");
  for (int i : {10, 900, 1700}) many[i] = "the Blue Whale sings";
  ASSERT_TRUE(common::WriteLines(t.folder.Path("text/alpha.txt"), many));
  ASSERT_TRUE(common::WriteLines(t.folder.Path("text/beta.txt"), {"nothing here"}));
  ASSERT_TRUE(common::WriteLines(t.folder.Path("data/search_index.txt"), {"text/alpha.txt", "text/beta.txt"}));
  OpenAiWin(ai);
  ASSERT_NE(ai.shell.AiWin, 0);

  int mainWhole = 0;
  int mainRuns = 0;
  plat::WindowDesc desc;
  desc.caption = "search timer";
  desc.width = 100;
  desc.height = 50;
  const plat::WindowId w = t.ui().CreateWindow(desc, [&](plat::WindowId, const plat::Event& e) -> std::intptr_t {
    if (e.kind != plat::EventKind::Timer || mainRuns >= kSearches) return 0;
    // A tick that arrives in the pump of a running search finds it busy
    // (the flag is the worker's too: read under the hold).
    plat::Hold hold(ai.BDHold);
    if (ai.kw.SearchBusy == 1) return 0;
    ++mainRuns;
    if (SearchOnce(ai, "RAS...subject")) ++mainWhole;
    return 0;
  });
  t.ui().SetTimer(w, 1, 5);

  std::atomic<int> workerWhole{0};
  std::atomic<int> workerRuns{0};
  std::thread worker([&] {
    for (int i = 0; i < kSearches; ++i) {
      if (SearchOnce(ai, "image worker")) ++workerWhole;
      ++workerRuns;
    }
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return workerRuns == kSearches && mainRuns == kSearches; }, 120000));
  worker.join();
  t.ui().KillTimer(w, 1);
  EXPECT_EQ(workerWhole, kSearches);
  EXPECT_EQ(mainWhole, kSearches);
  EXPECT_EQ(ai.kw.SearchBusy, 0);
  t.ui().DestroyWindow(w);
  t.ui().DestroyWindow(ai.shell.AiWin);
  CloseBrainDatabase(ai);
}

}  // namespace
