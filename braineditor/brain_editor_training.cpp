// The Brain editor's TRAIN/STOP button: the shown cell's training pairs go
// to its training file, the genetic trainer fits the network to them, and
// the trained weights go into the cell.
#include <cstdint>
#include <string>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "braineditor/brain_editor_ids.h"
#include "braineditor/braineditor.h"
#include "braineditor/internal.h"
#include "cells/cells.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace braindb;

namespace braineditor {

namespace {

constexpr const char* kFirstPair = "111000111:000111000";

plat::Ui& Ui(Mind& ai) { return ai.os.ui; }
std::int32_t TypedCell(Mind& ai) { return EditorNumber(ai, nne::kCellNumber); }

// The cell's training file becomes its own ("2345.nnt") and the trainer's.
void NameTrainingFile(Mind& ai, std::int32_t cell) {
  OwnTrainingFile(ai, cell);
  ai.cells.NNTrainFile = common::BareNum(cell) + ".nnt";
  SetEditorBox(ai, nne::kFileLabel, ai.cells.NNTrainFile + std::string(9, ' '));
}

// True when the training file can be read, or was made with one pair.
bool TrainingFileReady(Mind& ai) {
  const std::string name = ai.cells.NNTrainFile;
  const std::string path = StartFile(ai, "weights\\" + name);
  common::TextFile file;
  if (file.Open(path, "r")) {
    Trace(ai, "NN training file open OK: " + name);
    file.Close();
    return true;
  }
  // Made whole, and not while a sort's moves of the training files are
  // pending (the name may then be another cell's file's).
  if (!WriteTrainingFile(ai, path, std::string(kFirstPair) + "\r\n")) {
    ShowMessage(ai, "Unable to open or create training data", "Message");
    Trace(ai, "unable to open training data");
    return false;
  }
  return true;
}

}  // namespace

void OwnTrainingFile(Mind& ai, std::int32_t n) {
  Hold hold(ai);
  ReadCellOrEmpty(ai, n);
  ai.bd.NNExpandedFields.WeightsFile = common::BareNum(n) + ".nnt";
  WriteCell(ai, n);
}

void TrainingRun(Mind& ai) {
  BrainDb& bd = ai.bd;
  if (EditorBox(ai, nne::kTrain) == "STOP") {
    SetEditorBox(ai, nne::kTrain, "TRAIN");
    ai.cells.NNEscape = 1;
    return;
  }
  SetEditorBox(ai, nne::kTrain, "STOP");
  bd.BrainEditorCell = TypedCell(ai);
  NNESaveTrain(ai);
  ai.cells.NNEscape = 0;
  // The weights go into the cell that is trained, even when the editor has
  // moved on while the training ran.
  const std::int32_t trained = TypedCell(ai);
  bd.BrainEditorCell = trained;
  NameTrainingFile(ai, trained);
  NNEGoToCell(ai);
  NNELoadTrain(ai);
  SetEditorBox(ai, nne::kStatus, "training neural network...");
  const bool ready = TrainingFileReady(ai);
  if (ready) NNTrain(ai);
  SetEditorBox(ai, nne::kTrain, "TRAIN");
  if (ready) {
    Hold hold(ai);
    ReadCellOrEmpty(ai, trained);
    NNWeightsToCell(ai);
    WriteCell(ai, trained);
  }
  if (ai.cells.NNWin != 0 && Ui(ai).WindowExists(ai.cells.NNWin)) Ui(ai).Show(ai.cells.NNWin, plat::ShowMode::Hide);
  ShowCell(ai);
}

}  // namespace braineditor
