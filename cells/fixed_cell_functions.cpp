// Cells tied to actions outside the network: the board's output cells, the
// InCell filter of cell 942 and the keyword runner of a cell.
#include "common/common.h"
#include "keywords/interpreter.h"
#include "shell/mind.h"

void SpecialCellFunctions(Mind& ai) {
  const std::int32_t cell = ai.cells.ProcessCellNumber;
  if (ai.senses.DigitalOutSwitch == 1 && cell == 1504) DigitalOutFromCell(ai);
  if (ai.senses.AnalogueOutSwitch == 1 && (cell == 1603 || cell == 1604)) AnalogueOutFromCells(ai);
}

// Link k of cell 942 naming cell c asks for every link k that points to c in
// the word cells to be removed; each removal asks the user first.
void InCellFiltre(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  StatusText(ai, "Starting InCell filtre...");
  ReadCell(ai, 1);
  const std::int32_t last = ai.bd.NNExpandedFields.Node01ToCell;
  for (int k = 1; k <= 9; ++k) {
    ReadCell(ai, 942);
    const std::int32_t cell = ai.bd.NNExpandedFields.NodeToCell(k);
    if (cell != 0) SetNodeToCells(ai, cell, k, 2000, last);
  }
  StatusText(ai, "Finished");
}

void DoCellKeyword(Mind& ai, std::int32_t cell) {
  plat::Hold hold(ai.BDHold);
  ReadCell(ai, cell);
  const CellRecord& r = ai.bd.NNExpandedFields;
  struct Keywords& kw = ai.kw;
  kw.CreateAReply = common::Lower(r.Translation5.View());
  kw.KeywordWord = r.Translation6.Str();
  kw.KeywordF7 = r.Translation7.Str();
  kw.KeywordF8 = r.Translation8.Str();
  kw.SendToCreateAReply02 = r.Translation9.Str();
  kw.KeywordF10 = r.Translation10.Str();
  kw.KeywordCell = cell;
  kw.KeywordF11 = r.Translation11.Str();
  Keywords(ai);
}
