// The main window open and the Brain Database open, for the tests of the
// tray, the status strip, the image window, the idle housekeeping and the
// alarms. Traces are on, so that cell activations can be read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/aiwin_test.h"

class PeripheryTest : public AiWinTest {
 protected:
  static constexpr int32_t kLastCell = 3000;

  void SetUp() override {
    AiWinTest::SetUp();
    ASSERT_TRUE(OpenBrainDatabase(ai));
    ai.bd.NNExpandedFields = CellRecord{};
    ai.bd.NNExpandedFields.Node01ToCell = kLastCell;
    ASSERT_TRUE(WriteCell(ai, 1));
    ai.bd.NNExpandedFields = CellRecord{};
    ASSERT_TRUE(WriteCell(ai, kLastCell));
    FindNNELastEntry(ai);
    sh.DebugMode = 1;
  }

  // Changes cell n (an empty cell when it is new) and writes it back.
  template <typename Change>
  void EditCell(int32_t n, Change change) {
    if (!ReadCell(ai, n)) ai.bd.NNExpandedFields = CellRecord{};
    change(ai.bd.NNExpandedFields);
    ASSERT_TRUE(WriteCell(ai, n));
  }

  // The cells activated so far by the caller, in order.
  std::vector<int32_t> Activated(const std::string& caller) const {
    const std::string head = "[Ai " + sh.AiName + "] " + caller + " NNActivateCell...ProcessCellNumber:";
    std::vector<int32_t> cells;
    for (const std::string& line : t.mem.debug.lines)
      if (line.rfind(head, 0) == 0) cells.push_back(static_cast<int32_t>(common::TextToInt(line.substr(head.size()))));
    return cells;
  }

  // True when a trace line ends with the text.
  bool Traced(const std::string& text) const {
    for (const std::string& line : t.mem.debug.lines)
      if (line.ends_with(text)) return true;
    return false;
  }

  void SetClock(int hour, int minute, int second = 0) { t.mem.clock.SetNow({2024, 5, 6, hour, minute, second}); }

  std::vector<plat::DrawnText> Drawn() const { return ui.Control(win, aiwin::kCanvas)->drawnTexts; }
};
