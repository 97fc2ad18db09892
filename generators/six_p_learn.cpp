// The 6P learn: builds the node links that the 6P association walks. For
// every word cell with a detail text (field 12), each word cell whose word,
// followed by a blank, occurs in that text is linked back to it through its
// node 6, or through its node 5 when node 6 already points elsewhere.
//
// The scan is quadratic over the word zone. It lets window messages run after
// each source cell, so Enter, the OK button and typing into the input box
// reach it; any of them ends the run after the current source cell, and the
// links made so far stay.
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "generators/generators.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/date_text.h"

namespace {

const std::string kLearnStatus = "Processing input...6P learn...press ENTER or OK to stop process...";

std::string InputBoxText(Mind& ai) {
  const plat::WindowId win = ai.shell.AiWin;
  return ControlReady(ai, win, aiwin::kInputBox) ? ai.os.ui.Text(win, aiwin::kInputBox) : "";
}

// Links the word cells from `first` to `last` whose word occurs in the detail
// text of `source` back to it. `first` moves to the first fully linked cell met.
// False when a changed cell could not be stored.
bool LinkWordsOf(Mind& ai, std::int32_t source, std::int32_t& first, std::int32_t last) {
  plat::Hold hold(ai.BDHold);
  CellRecord& buf = ai.bd.NNExpandedFields;
  if (!ReadCell(ai, source)) return true;
  const std::string detail = buf.Translation12.Str();
  if (detail.empty() || FilterWordType(ai, buf.Translation4) != 0) return true;
  bool moved = false;
  for (std::int32_t j = first; j <= last; ++j) {
    // A cell the file does not hold is left alone: writing it would copy
    // another cell there.
    if (!ReadCell(ai, j)) continue;
    if (buf.Node06ToCell != 0 && buf.Node05ToCell != 0) {
      if (!moved) {
        first = j;
        moved = true;
      }
      continue;
    }
    if (j == source || !common::Contains(detail, buf.Translation6.Str() + " ")) continue;
    bool changed = true;
    if (buf.Node06ToCell == 0) {
      buf.Node06ToCell = source;
    } else if (buf.Node06ToCell != source) {
      buf.Node05ToCell = source;
    } else {
      changed = false;
    }
    if (changed && !WriteCell(ai, j)) return false;
    Trace(ai, "NNETFWordsFind, word found NNE number:" + common::NumText(j));
  }
  return true;
}

}  // namespace

void NNETFWordsFind(Mind& ai) {
  Generators& g = ai.gen;
  BrainDb& bd = ai.bd;
  // The run holds the shared scan cell and limit: a run started from its own
  // message pump would move them under it.
  if (g.SixPLearnScanning == 1) {
    Trace(ai, "NNETFWordsFind...a 6P learn runs already, not started");
    return;
  }
  g.SixPLearnScanning = 1;
  const std::string typed = InputBoxText(ai);
  g.NNETFWordsFindRun = 1;
  if (ai.shell.SmallDisplay != 1) StatusText(ai, kLearnStatus);

  std::int32_t zone = 0, last = 0;
  {
    plat::Hold hold(ai.BDHold);
    ReadCell(ai, 1);
    last = bd.NNExpandedFields.Node01ToCell;
    zone = bd.NNExpandedFields.Node02ToCell;
  }
  bd.ScanLastCell = bd.BDLastEntry = last;
  std::int32_t first = zone;
  std::int32_t remaining = last - zone;
  int tick = 0;
  for (std::int32_t source = zone; source <= last; ++source) {
    bd.TFSearchCell = source;
    bd.ScanLastCell = last;
    --remaining;
    if (++tick > 10) {
      tick = 0;
      StatusText(ai, kLearnStatus + common::NumText(remaining));
    }
    if (!LinkWordsOf(ai, source, first, last)) {
      Scrole(ai, "6PL:        cell could not be written, 6P learn stopped");
      break;
    }
    ai.os.ui.PumpMessages();
    if (InputBoxText(ai) != typed || g.NNETFWordsFindRun == 0) break;
  }
  bd.TFSearchCell = last + 1;
  // The gap in time is measured from the end of the run, not its start.
  ai.shell.PassTime = plat::TimeText(ai.os.clock.Now());
  StatusText(ai, "");
  g.SixPLearnScanning = 0;
}
