// The USB board's outputs: driven by cells (cell 1504 for the digital
// outputs, cells 1603 and 1604 for the two analogue outputs) or one by one.
#include <algorithm>

#include "platform/board.h"
#include "shell/mind.h"
#include "toolbelt/toolbelt.h"

void DigitalOutFromCell(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  ReadCell(ai, 1504);
  const std::string code = ai.bd.NNExpandedFields.InputCode.Str();
  plat::Board& board = ai.os.board;
  // Character 9 is not an output; all eight outputs are written every time.
  for (size_t c = 1; c <= 8; ++c) {
    if (c <= code.size() && code[c - 1] == '1') {
      board.SetDigitalChannel(static_cast<int>(c));
      continue;
    }
    board.ClearDigitalChannel(static_cast<int>(c));
  }
}

namespace {

// The input code of a cell as a level 0..255.
int AnalogueLevel(Mind& ai, std::int32_t cell) {
  ReadCell(ai, cell);
  const std::int32_t value = Convert9bitBase2ToB10(ai.bd.NNExpandedFields.InputCode.Str().c_str());
  return std::clamp(value, 0, 255);
}

}  // namespace

void AnalogueOutFromCells(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  // Both outputs every time, whichever cell asked; the channel numbers are 0 and 2.
  const int first = AnalogueLevel(ai, 1603);
  ai.os.board.OutputAnalogChannel(0, first);
  const int second = AnalogueLevel(ai, 1604);
  ai.os.board.OutputAnalogChannel(2, second);
}

void ClearDigitalChannel(Mind& ai, std::int32_t channel) { ai.os.board.ClearDigitalChannel(channel); }

void DigitalCodeOut(Mind& ai) {
  const std::int32_t operation = ai.bd.NNExpandedFields.Translation2;
  if (operation >= 11 && operation <= 18) ai.os.board.SetDigitalChannel(operation - 10);
  if (operation >= 21 && operation <= 28) ai.os.board.ClearDigitalChannel(operation - 20);
}
