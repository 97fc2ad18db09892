// Sentence codes learnt from a text file ("scfromtext"): every line is coded
// as if it had been typed, and each new code becomes a cell of type 32 of its
// own. PutInBD appends such a staged cell after the last cell.
#include <mutex>

#include "braindb/braindb.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "keywords/line_reader.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace engine;

namespace {

constexpr std::int32_t kTemplateCell = 1501;

// A new cell gets its own training file, a copy of the default one.
void NewTrainingFile(Mind& ai, const std::string& name) {
  const std::string target = common::StartPath(ai.StartFolder, "weights\\" + name);
  if (CopyTrainingFile(ai, common::StartPath(ai.StartFolder, "weights\\defalt.nnt"), target)) return;
  // A message box lets other handlers run; the new cell must survive them.
  const CellRecord staged = ai.bd.NNExpandedFields;
  ShowMessage(ai, "Problem copying default training file" + target, "PutInBD");
  ai.bd.NNExpandedFields = staged;
}

}  // namespace

void PutInBD(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  BrainDb& bd = ai.bd;
  Trace(ai, "PutInBD");
  const std::int32_t n = TakeNewCellNumber(ai);
  if (n == 0) return;
  bd.ScanLastCell = n;

  ReadCellOrEmpty(ai, kTemplateCell);
  CellRecord& cell = bd.NNExpandedFields;
  const PutInTFFieldsRecord& staged = bd.PutInTFFields;
  for (int k = 1; k <= 4; ++k) cell.NumberField(k) = staged.Entry[k];
  for (int k = 5; k <= 12; ++k) cell.TextField(k) = staged.Text[k - 4];
  cell.WeightsMiscVar04 = staged.Text[9];
  cell.WeightsMiscVar02 = "<f:1>";
  const std::string trainingFile = common::BareNum(n) + ".nnt";
  cell.WeightsFile = trainingFile;
  NewTrainingFile(ai, trainingFile);
  if (!WriteNewCell(ai, n)) return;

  bd.BrainEditorCell = n;
  bd.BDLastEntry = n;
  PassCount(ai);
}

void SCFromText(Mind& ai, const std::string& file) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  BrainDb& bd = ai.bd;
  std::int32_t added = 0, bad = 0, already = 0;
  // One use reads within the budget of named files and adds a bounded
  // number of cells: a large text can neither hold the Ai nor grow the
  // database without end. A use stopped so can be run again: the codes it
  // added count as already there.
  keywords::NamedReads reads(ai, "scfromtext");
  keywords::LineReader text(common::kTextMax, reads.Budget());
  const bool open = text.Open(common::StartPath(ai.StartFolder, file));
  if (!open) ShowMessage(ai, "can't read file", "SCFromText");

  std::string line;
  // The lines of a file are text only: a line "exitai" does not stop the Ai.
  en.PresetWordsOff = 1;
  while (open && reads.Going() && text.ReadLine(line)) {
    if (added >= ai.kw.NamedCellsMax) {
      reads.StopAt(added, "cells added");
      break;
    }
    line = common::Lower(line);
    if (line.empty()) continue;
    en.ToPrint = line;
    DisectInput(ai);
    bd.LookInTFForMode = 0;
    const std::string& code = en.SentenceCode;
    if (common::Contains(code, "B") || common::Contains(code, "#")) {
      ++bad;
      continue;
    }
    bd.IsItInTF = LookInTFFor(ai, code, "SCFromText");
    if (bd.IsItInTF == 1) {
      ++already;
      continue;
    }
    PutInTFFieldsRecord& staged = bd.PutInTFFields;
    staged.Entry = {0, 0, 0, 0, 32};
    for (int k = 1; k <= 8; ++k) staged.Text[k].clear();
    staged.Text[2] = code;
    staged.Text[7] = code + "  is the sentence code for, " + line;
    staged.Text[8] = line;
    PutInBD(ai);
    staged.Text[4].clear();
    ++added;
  }
  en.PresetWordsOff = 0;
  text.Close();
  reads.Say();
  Scrole(ai, "KEY:  TX-SC added:" + Num(added) + ", bad words:" + Num(bad) + ", already in BD:" + Num(already));
}
