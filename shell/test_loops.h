// Loops of cells that timers keep restarting, for the tests of the Ai that
// must end them or keep them harmless: a started Ai on the first settings as
// they ship, and a new cell that a timer, a delayed activation or the main
// timer's pass activates again and again, its tag file failing each time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "cells/cells.h"
#include "common/common.h"
#include "mind/mind.h"
#include "shell/shell.h"

namespace loops {

struct Loop {
  const char* label;
  // The keyword that re-arms its timer with the cell itself, "" for a cell
  // that the main timer's pass activates; the field that names the cell.
  const char* word;
  int cellField;
  // The timer that keeps the loop going, 1 for the main timer.
  int timer;
};

inline const Loop kLoops[] = {
    {"timer 10", "f7activatef10millisec", 7, 10},
    {"timer 11", "f8activatef10millisec", 8, 11},
    {"timer 5", "f8toinputf10millisec", 8, 5},
    {"the main timer's pass", "", 0, 1},
};

// The cell that the main timer's pass activates when "NNE on timer" is set.
constexpr std::int32_t kOnTimerCell = 1505;

inline std::string FirstSettingsTable() {
  return (std::filesystem::path(__FILE__).parent_path() / "first_settings.txt").string();
}

// The first settings as they ship, then the start-up; true when the Ai runs.
inline bool StartOnFirstSettings(Mind& ai, const std::string& folder) {
  std::string report;
  if (!WriteFirstSettings(FirstSettingsTable(), common::StartPath(folder, "data/DaRevidazo.dat"), report)) {
    ADD_FAILURE() << report;
    return false;
  }
  StartUp(ai, {});
  return ai.shell.Run == 1;
}

// Lays the loop's cell and starts the loop; the cell's number, 0 when it
// could not be written. Each activation fails to open its tag file (a
// message) and, with a keyword, arms the timer again on the cell 10 ms on.
inline std::int32_t StartLoop(Mind& ai, const Loop& loop) {
  std::int32_t cell = kOnTimerCell;
  if (loop.word[0] != '\0') cell = TakeNewCellNumber(ai);
  if (cell == 0) return 0;
  CellRecord c;
  if (loop.word[0] != '\0') {
    c.Translation5 = loop.word;
    c.TextField(loop.cellField) = common::TrimLeft(common::NumText(cell));
    c.Translation10 = "10";
  }
  c.Translation9 = "text\\missing.txt";
  c.WeightsMiscVar04 = loop.word[0] != '\0' ? "<tagfile><keyword-ifa>" : "<tagfile>";
  ai.bd.NNExpandedFields = c;
  const bool written = loop.word[0] != '\0' ? WriteNewCell(ai, cell) : WriteCell(ai, cell);
  if (!written) return 0;
  ai.bd.BDLastEntry = std::max(ai.bd.BDLastEntry, cell);
  if (loop.word[0] == '\0') {
    ai.kw.NNEOnTimer = 1;
  } else {
    DoCellKeyword(ai, cell);
  }
  return cell;
}

}  // namespace loops
