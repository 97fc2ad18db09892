// DT learning on the real toolkit, without a display: a cycle whose DT reply
// came from a cell of the brain, then the reply corrected in the output box
// and Enter there retrain that cell towards the correction.
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/shell.h"
#include "shell/test_loops.h"
#include "testing/qt_test_mind.h"

namespace {

using loops::FirstSettingsTable;

// A word of type 256 (its sentence gives the code "100000000") whose
// network copies its input code, with node 1 linking "sun"; and "moon".
void WriteBrain(TempFolder& folder) {
  plat::MemoryPlatform mem;
  Mind m(mem.platform(), folder.path);
  CellRecord& c = m.bd.NNExpandedFields;
  ASSERT_TRUE(OpenBrainDatabase(m));
  c = CellRecord{};
  c.Node01ToCell = 2003;
  ASSERT_TRUE(WriteCell(m, 1));
  const std::pair<std::int32_t, const char*> words[] = {{2001, "sun"}, {2002, "moon"}};
  for (auto [n, word] : words) {
    c = CellRecord{};
    c.Translation6 = word;
    c.Translation4 = 2;
    ASSERT_TRUE(WriteCell(m, n));
  }
  c = CellRecord{};
  c.Translation6 = "zorb";
  c.Translation4 = 256;
  c.WeightsMiscVar01 = "cell IN to cell OUT";
  c.NodeToCell(1) = 2001;
  ASSERT_TRUE(WriteCell(m, 2003));
  CloseBrainDatabase(m);
}

// The program started on the first settings as shipped and that brain.
void StartOnTheFirstSettings(QtTestMind& t) {
  std::string report;
  ASSERT_TRUE(WriteFirstSettings(FirstSettingsTable(), t.folder.Path("data/DaRevidazo.dat"), report)) << report;
  WriteBrain(t.folder);
  StartUp(t.ai, {});
  ASSERT_EQ(t.ai.shell.Run, 1);
}

TEST(DTLearningOnTheDesktop, AnEditedDTReplyRetrainsTheCellBehindIt) {
  QtTestMind t;
  Mind& ai = t.ai;
  ASSERT_NO_FATAL_FAILURE(StartOnTheFirstSettings(t));
  const plat::WindowId w = ai.shell.AiWin;
  auto& ui = t.ui();
  // The start-up's sort may have moved the cells.
  auto cellOf = [&](const char* word) { return ai.bd.BrainDatabaseFile.FindWord(word, 2000, ai.bd.BDLastEntry); };
  const std::int32_t zorb = cellOf("zorb"), sun = cellOf("sun"), moon = cellOf("moon");
  ASSERT_NE(zorb, 0);
  const std::string zorbFile = std::to_string(zorb) + ".nnt";

  ui.SetText(w, aiwin::kInputBox, "zorb");
  plat::Event enter;
  enter.kind = plat::EventKind::Command;
  enter.id = aiwin::kInputBox;
  enter.code = plat::Notify::Enter;
  AiWinHandler(ai, w, enter);
  ASSERT_EQ(ai.gen.DTInputCode, "100000000");
  ASSERT_EQ(ai.gen.DTNodeCells[1], sun);

  // The user corrects the reply and presses Enter in the output box.
  ui.SetText(w, aiwin::kOutputBox, "moon");
  enter.id = aiwin::kOutputBox;
  AiWinHandler(ai, w, enter);
  EXPECT_EQ(ai.shell.OutputEdited, 0);
  EXPECT_EQ(FileLines(t.folder.Path("TempDT.txt")), std::vector<std::string>{std::to_string(zorb)});
  const std::vector<std::string> pairs = FileLines(t.folder.Path("weights/" + zorbFile));
  ASSERT_FALSE(pairs.empty());
  EXPECT_EQ(pairs.back(), "100000000:100000000");
  ReadCell(ai, zorb);
  EXPECT_EQ(ai.bd.NNExpandedFields.NodeToCell(1), moon);
  EXPECT_EQ(ai.bd.NNExpandedFields.WeightsFile.Str(), zorbFile);
  EXPECT_TRUE(ui.TimerArmed(w, aiwin::kMainTimer));
}

// With the DT slider at 0 no DT reply is made, so no code is left to learn
// from: the Enter road of an edited output box changes no training file.
TEST(DTLearningOnTheDesktop, WithTheDTSliderAtZeroAnEditedReplyChangesNoTrainingFile) {
  QtTestMind t;
  Mind& ai = t.ai;
  ASSERT_NO_FATAL_FAILURE(StartOnTheFirstSettings(t));
  ai.shell.RQSlider[32] = 0;
  const std::int32_t zorb = ai.bd.BrainDatabaseFile.FindWord("zorb", 2000, ai.bd.BDLastEntry);
  ASSERT_NE(zorb, 0);
  const std::string pairs = t.folder.Path("weights/" + std::to_string(zorb) + ".nnt");
  const std::string held = "000000000:000000000\r\n100000000:010000000\r\n010000000:001000000\r\n";
  ASSERT_TRUE(common::WriteFileBytes(pairs, held));
  const plat::WindowId w = ai.shell.AiWin;
  auto& ui = t.ui();
  plat::Event enter;
  enter.kind = plat::EventKind::Command;
  enter.id = aiwin::kInputBox;
  enter.code = plat::Notify::Enter;
  ui.SetText(w, aiwin::kInputBox, "zorb");
  AiWinHandler(ai, w, enter);
  ASSERT_EQ(ai.gen.DTInputCode, "");

  ai.shell.OutputEdited = 1;
  ui.SetText(w, aiwin::kOutputBox, "moon");
  enter.id = aiwin::kOutputBox;
  AiWinHandler(ai, w, enter);
  EXPECT_EQ(ai.shell.OutputEdited, 0);
  std::string after;
  ASSERT_TRUE(common::ReadFileBytes(pairs, after));
  EXPECT_EQ(after, held);
  EXPECT_FALSE(common::FileExists(t.folder.Path("TempDT.txt")));
  EXPECT_TRUE(ui.TimerArmed(w, aiwin::kMainTimer));
}

}  // namespace
