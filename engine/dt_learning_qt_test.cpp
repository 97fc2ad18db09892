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
#include "testing/qt_test_mind.h"

namespace {

std::string FirstSettingsTable() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "shell" / "first_settings.txt").string();
}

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

TEST(DTLearningOnTheDesktop, AnEditedDTReplyRetrainsTheCellBehindIt) {
  QtTestMind t;
  Mind& ai = t.ai;
  std::string report;
  ASSERT_TRUE(WriteFirstSettings(FirstSettingsTable(), t.folder.Path("data/DaRevidazo.dat"), report)) << report;
  WriteBrain(t.folder);
  StartUp(ai, {});
  ASSERT_EQ(ai.shell.Run, 1);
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

}  // namespace
