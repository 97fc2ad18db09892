// Tags that act outside the reply: a MIDI note or tune, a training pair added
// to the cell's training file with a retraining, speech, the User Window's
// browsers and a line in the daily log. Each reads the record in the buffer
// as the walk left it.
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "toolbelt/toolbelt.h"

using namespace cells;

namespace {


// Halves a MIDI number (integer division) while it is above 127, at most twice.
std::int32_t HalveIntoMidiRange(std::int32_t n) {
  for (int i = 0; i < 2 && n > 127; ++i) n /= 2;
  return n;
}


}  // namespace

void NNETagsPlayMidi(Mind& ai) {
  CellRecord& r = Buffer(ai);
  if (r.Translation1 == 3) {
    PlayTune(ai, r.Translation10.Str());
    return;
  }
  std::int32_t note = Convert9bitBase2ToB10(ai.cells.NNOut.c_str());
  if (note < 0) note = 0;
  note = HalveIntoMidiRange(note);
  const std::int32_t instrument = HalveIntoMidiRange(WholeNumber(r.Translation7.View()));
  // The record is not written: only this note plays at the lower velocity.
  if (r.Translation2 > 127) r.Translation2 = 127;
  const char* played = NewNote(instrument, note, r.Translation1, r.Translation2);
  const std::string name = played != nullptr ? played : "";
  if (ai.cells.SwopVar.empty()) ai.cells.SwopVar = name;
  StatusText(ai, "NNETag...PlayMidi...instrument: " + name);
}

void NNETagsInOutTrain(Mind& ai) {
  Cells& c = ai.cells;
  const std::string pair = c.NNIn + ":" + c.NNOut;
  const std::string weightsFile = Buffer(ai).WeightsFile.Str();
  const std::string training = WeightsPath(ai, weightsFile);

  std::vector<std::string> lines;
  if (weightsFile.empty() || !CanReadTrainingFile(ai, training) || !common::ReadLines(training, lines)) {
    ai.log.LogText[3] = "file read error tag: InOutTrain";
    return;
  }
  // The file is replaced whole, blank lines dropped and the pair added when
  // new; a failed write leaves it as it was and trains nothing.
  bool known = false;
  std::string text;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line == pair) known = true;
    text += line + "\r\n";
  }
  if (!known) text += pair + "\r\n";
  if (!WriteTrainingFile(ai, training, text)) {
    ai.log.LogText[3] = "file write error tag: InOutTrain";
    return;
  }

  if (known) {
    ai.log.LogText[4] = "Tags...InOutTrain...training data already exists";
    return;
  }
  if (ai.bd.BrainEditorCell == c.ProcessCellNumber) ai.cells.Hooks.NNEAddCodeLine(ai);
  c.NNTrainFile = weightsFile;
  c.NNEscape = 0;
  c.NNTrainStop = 0;
  c.NNRetrain = 0;
  // The trainer's own busy flag is left to it: a training that is already
  // running (this walk may run inside its message pump) refuses a second.
  train_net(ai);
}

void NNETagsSpeak(Mind& ai) {
  const std::string& g = ai.cells.TagGroup;
  const std::string& text = ai.engine.ToPrint;
  if (ai.cells.SwopVar.empty()) ai.cells.SwopVar = text;
  // The mode is the digit after "speak:", 6 places after the "s".
  const size_t at = common::InStr(g, "speak");
  const std::int32_t mode = at == 0 ? 0 : WholeNumber(common::Mid(g, at + 6, 1));
  Speak(ai, text, 0, mode);
}

void NNETagsBrowser(Mind& ai) {
  const std::int32_t cell = ai.cells.ProcessCellNumber;
  const std::string& text = ai.engine.ToPrint;
  // A browser slot of cell 0 is a free slot, not a browser of cell 0.
  if (cell < 1) return;
  for (int k = 1; k <= 9; ++k) {
    if (ai.senses.UWBrowserCells[k] != cell) continue;
    if (!text.empty()) UWBrowserNavigate(ai, k, text);
    if (!ReadCellOrBlank(ai, cell)) continue;
    Buffer(ai).Translation7 = text;
    WriteCell(ai, cell);
  }
}

void NNETagsLog(Mind& ai) {
  ai.log.LogText[4] = "NNActivateCell...entry:" + Num(ai.cells.ProcessCellNumber) +
                        ", word: " + Buffer(ai).Translation6.Str();
  LogToFile(ai);
}
