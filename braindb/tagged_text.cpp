// The tagged-text export of one cell: a block of 19 "tag:value" lines.
#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "common/common.h"
#include "shell/mind.h"

using namespace braindb;

void NewTFToText(Mind& ai, const std::string& file, const std::string& mode) {
  Trace(ai, "NewTFToText");
  const std::string path = file.empty() ? StartFile(ai, "data\\NewBrainData.txt") : file;
  common::TextFile out(path, mode.empty() ? "a" : mode);
  if (!out.IsOpen()) {
    LogLine(ai, "OUT:        problem writing file: " + path);
    return;
  }
  Hold hold(ai);
  const CellRecord& cell = ai.bd.NNExpandedFields;
  out.WriteLine("entry:" + common::NumText(ai.bd.BrainEditorCell));
  for (int k = 1; k <= 4; ++k) out.WriteLine("f" + common::BareNum(k) + ":" + common::NumText(cell.NumberField(k)));
  for (int k = 5; k <= 12; ++k) out.WriteLine("f" + common::BareNum(k) + ":" + cell.TextField(k));
  out.WriteLine("ic:" + cell.InputCode);
  out.WriteLine("wf:" + cell.WeightsFile);
  out.WriteLine("wmv01:" + cell.WeightsMiscVar01);
  out.WriteLine("wmv02:" + cell.WeightsMiscVar02);
  out.WriteLine("wmv03:" + cell.WeightsMiscVar03);
  out.WriteLine("wmv04:" + cell.WeightsMiscVar04);
  LogLine(ai, "OUT:        writing cell data to file: " + path);
  out.Close();
}
