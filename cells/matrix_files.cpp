// Matrix files: a plain list of cell numbers, one a line, replayed by
// activating each listed cell in turn, so that a fixed chain of cells acts on
// the current input, codes and reply.
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace cells;

void NNWorkMatrix(Mind& ai) {
  // The replay is one user of the cells and the working network from its
  // first line to its last: an activation of another thread waits for it.
  plat::Hold hold(ai.BDHold);
  Cells& c = ai.cells;
  const std::string name = ai.kw.SendToCreateAReply02;
  Trace(ai, "NNWorkMatrix");
  // The file is read a line at a time while the cells act: their tags may
  // run keywords that use the file name argument themselves.
  const std::string path = common::StartPath(ai.StartFolder, name);
  common::TextFile file;
  if (!CanReadFile(path) || !file.Open(path, "r")) {
    ++ai.shell.ProcessCounters[153];
    if (Tracing(ai)) {
      Trace(ai, "NNWorkMatrix...MatrixFileRead...FAIL_01");
      Trace(ai, name);
    }
  } else {
    // Lines are read up to the end of the file: an empty file reads as one
    // empty line.
    std::string line;
    do {
      file.ReadLine(line);
      c.ProcessCellNumber = WholeNumber(line);
      if (c.ProcessCellNumber > 0 && c.NNEStop == 0) NNActivateCell(ai, c.ProcessCellNumber, "NNWorkMatrix");
      Trace(ai, "message...NNWorkMatrix");
    } while (!file.AtEnd() && c.ChainSpent == 0);
    file.Close();
  }
  c.NNEStop = 0;
}
