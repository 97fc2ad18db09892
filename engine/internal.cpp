// Helpers shared by the routines of the conversation engine.
#include "braindb/braindb.h"
#include "engine/internal.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"

#include <cstdio>


namespace engine {

CellRecord& Buffer(Mind& ai) { return ai.bd.NNExpandedFields; }

void Stage(Mind& ai, const std::string& name) { StatusText(ai, "Processing input..." + name + "..."); }

std::string BoxText(Mind& ai) {
  if (!ControlReady(ai, ai.shell.AiWin, aiwin::kInputBox)) return "";
  return ai.os.ui.Text(ai.shell.AiWin, aiwin::kInputBox);
}

void SetBoxText(Mind& ai, const std::string& text) {
  if (!ControlReady(ai, ai.shell.AiWin, aiwin::kInputBox)) return;
  ai.os.ui.SetText(ai.shell.AiWin, aiwin::kInputBox, text);
}

void FocusBox(Mind& ai) {
  if (!ControlReady(ai, ai.shell.AiWin, aiwin::kInputBox)) return;
  ai.os.ui.Focus(ai.shell.AiWin, aiwin::kInputBox);
}

void ReadCellForUpdate(Mind& ai, std::int32_t n) {
  const CellStore& file = ai.bd.BrainDatabaseFile;
  if (file.IsOpen() && n > file.RecordCount()) {
    ai.bd.NNExpandedFields = CellRecord{};
    return;
  }
  ReadCell(ai, n);
}

std::string ClockText(Mind& ai) {
  const plat::DateTime now = ai.os.clock.Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
  return text;
}

}  // namespace engine

void AddVibeDigit(Mind& ai, const std::string& marks) {
  const size_t vibe = common::InStr(marks, "<v:");
  if (vibe == 0 || vibe + 3 > marks.size()) return;
  const char digit = marks[vibe + 2];
  if (digit < '1' || digit > '9') return;
  ai.engine.VibeValues[1] += digit - '0';
  ai.engine.VibeValues[2] += 1;
}
