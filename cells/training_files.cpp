// The training file of the cell the Brain editor shows, in and out of the
// editor's training box.
#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace cells;

namespace {

// The loaded text has room for 16,383 characters and a line for 255: longer
// lines are cut, and the lines that would not fit are left out.
constexpr size_t kTrainingTextMax = 16383;
constexpr size_t kTrainingLineMax = 255;
constexpr const char* kEmptyTraining = "111000111:000111000";

void TraceText(Mind& ai, const char* text) {
  if (Tracing(ai)) Trace(ai, text);
}

// Replaces the file whole with the text without the blanks and tabs at its
// end; no line end is added. On failure the old file stays as it was.
bool WriteTrainingText(Mind& ai, const std::string& path, const std::string& text) {
  return WriteTrainingFile(ai, path, common::TrimRight(text));
}

}  // namespace

void NNELoadTrain(Mind& ai) {
  const std::string path = TrainingFilePath(ai, ai.bd.NNExpandedFields.WeightsFile.Str());
  common::TextFile file;
  if (!CanReadTrainingFile(ai, path) || !file.Open(path, "r")) {
    TraceText(ai, "NNELoadTrain...ReadFile...FAIL");
    EditorText(ai, kEditorTrainingBox, "");
    return;
  }
  TraceText(ai, "NNELoadTrain...ReadFile...OK");
  std::string text;
  std::string line;
  while (file.ReadLine(line)) {
    line = common::Cut(line, kTrainingLineMax);
    if (text.size() + line.size() + 2 > kTrainingTextMax) break;
    text += line + "\r\n";
  }
  file.Close();
  EditorText(ai, kEditorTrainingBox, common::TrimRight(text));
}

bool NNESaveTrain(Mind& ai) {
  ai.bd.NNExpandedFields.WeightsFile = common::BareNum(ai.bd.BrainEditorCell) + ".nnt";
  const std::string name = ai.bd.NNExpandedFields.WeightsFile.Str();
  const std::string text = EditorTextOf(ai, kEditorTrainingBox);
  if (WriteTrainingText(ai, WeightsPath(ai, name), text)) {
    TraceText(ai, "NNESaveTrain...SaveFile...OK");
    return true;
  }
  TraceText(ai, "NNESaveTrain...SaveFile AS");
  const std::string chosen = ai.os.ui.SaveFileRequester(
      "Save Training Data", common::StartPath(ai.StartFolder, "weights"), "NNE Training File (*.nnt)");
  if (chosen.empty() || !WriteTrainingText(ai, chosen, text.empty() ? kEmptyTraining : text)) {
    TraceText(ai, "NNESaveTrain...SaveFile...FAIL");
    return false;
  }
  TraceText(ai, "NNESaveTrain...SaveFile...OK");
  // A placeholder weights file beside it: the name with "nnw" for its last
  // three characters, holding "0".
  const std::string weights = common::Left(chosen, chosen.size() >= 3 ? chosen.size() - 3 : 0) + "nnw";
  if (!WriteTrainingFile(ai, weights, "0")) {
    TraceText(ai, "NNESaveWeights...SaveFile...FAIL");
    return false;
  }
  EditorText(ai, kEditorTrainingLabel, chosen + "        ");
  ai.cells.Hooks.NNEGoToCell(ai);
  return false;
}
