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
#include "testing/traces.h"

// The plain colours the tests draw with and look for.
inline constexpr plat::Rgb kBlack = plat::MakeRgb(0, 0, 0);
inline constexpr plat::Rgb kWhite = plat::MakeRgb(255, 255, 255);
inline constexpr plat::Rgb kRed = plat::MakeRgb(255, 0, 0);
inline constexpr plat::Rgb kGreen = plat::MakeRgb(0, 255, 0);
inline constexpr plat::Rgb kBlue = plat::MakeRgb(0, 0, 255);

class PeripheryTest : public AiWinTest {
 protected:
  static constexpr int32_t kLastCell = 3000;

  void SetUp() override {
    AiWinTest::SetUp();
    ASSERT_TRUE(OpenBrainDatabase(ai));
    SetLastCell(kLastCell);
    ai.log.DebugMode = 1;
  }

  // The cells activated so far by the caller, in order.
  std::vector<int32_t> Activated(const std::string& caller) const {
    std::vector<int32_t> cells;
    for (const std::string& rest : t.TracesOf(caller + " NNActivateCell...ProcessCellNumber:"))
      cells.push_back(static_cast<int32_t>(common::TextToInt(rest)));
    return cells;
  }

  // True when a trace line ends with the text.
  bool Traced(const std::string& text) const { return testkit::AnyEndsWith(t.mem.debug.lines, text); }

  void SetClock(int hour, int minute, int second = 0) { t.mem.clock.SetNow({2024, 5, 6, hour, minute, second}); }

  std::vector<plat::DrawnText> Drawn() const { return ui.Control(win, aiwin::kCanvas)->drawnTexts; }
};
