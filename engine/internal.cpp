// Helpers shared by the routines of the conversation engine.
#include "braindb/braindb.h"
#include "engine/internal.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/date_text.h"

namespace engine {

CellRecord& Buffer(Mind& ai) { return ai.bd.NNExpandedFields; }

void Stage(Mind& ai, const std::string& name) { StatusText(ai, "Processing input..." + name + "..."); }

std::string BoxText(Mind& ai) {
  if (!ControlReady(ai, ai.shell.AiWin, aiwin::kInputBox)) return "";
  // What is typed, pasted or put in is one line of text from here on.
  return common::BlankControls(ai.os.ui.Text(ai.shell.AiWin, aiwin::kInputBox));
}

void SetBoxText(Mind& ai, const std::string& text) {
  // Whatever the box showed is gone.
  ai.engine.BoxPutIn.clear();
  ai.engine.BoxPutInHandedOn = false;
  if (!ControlReady(ai, ai.shell.AiWin, aiwin::kInputBox)) return;
  ai.os.ui.SetText(ai.shell.AiWin, aiwin::kInputBox, text);
}

void HandLineToBox(Mind& ai, const std::string& text) {
  // Only into an empty box: what the user types there is never written over.
  if (!BoxText(ai).empty()) {
    QueueInput(ai, text);
    return;
  }
  SetBoxText(ai, text);
  ai.engine.BoxPutIn = common::BlankControls(text);
  if (ai.shell.AutoInputOff == 1) ai.engine.QueuedLineEnter = true;
}

void FocusBox(Mind& ai) {
  if (!ControlReady(ai, ai.shell.AiWin, aiwin::kInputBox)) return;
  ai.os.ui.Focus(ai.shell.AiWin, aiwin::kInputBox);
}

std::string ClockText(Mind& ai) {
  return plat::TimeText(ai.os.clock.Now());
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
