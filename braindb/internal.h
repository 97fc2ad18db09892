// Helpers shared by the routines of the Brain Database.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "common/common.h"
#include "shell/mind.h"

namespace braindb {

// Holds the database for a routine's whole sequence of reads and writes.
class Hold {
 public:
  explicit Hold(Mind& ai) : lock_(ai.BDHold) {}

 private:
  plat::Hold<BDHoldLock> lock_;
};

// A trace line "[Ai <name>] <text>" to the debug output while tracing is on:
// the shell's own.
using ::Trace;
// The same line whatever the debug mode.
void TraceAlways(Mind& ai, const std::string& text);
// A name below the start folder ("data\BrainDatabase.dat").
std::string StartFile(const Mind& ai, const std::string& name);
// Today's date as "dd-MM-yyyy".
std::string DateText(Mind& ai);

// Reads cell n for a routine that rebuilds that one cell: a cell past the end
// of the file is an empty cell, not whatever the buffer held before.
void ReadCellOrEmpty(Mind& ai, std::int32_t n);

// The text of a Brain editor control, and setting it; nothing while there is
// no editor.
std::string EditorBox(Mind& ai, int id);
void SetEditorBox(Mind& ai, int id, const std::string& text);
// An editor box read as a number: its leading number, rounded, held to 32
// bits; 0 when it holds none.
std::int32_t EditorNumber(Mind& ai, int id);
// Stores the editor's boxes into the cell they were shown from (as ShowCell
// left it), not into whatever number has been typed into the cell number box
// since; BrainEditorCell is then that cell.
void StoreShownCell(Mind& ai);

// The Brain editor's TRAIN button: trains the shown cell's network from its
// training pairs, or stops the training that runs.
void TrainingRun(Mind& ai);
// Cell n names its own training file, n.nnt in the weights folder.
void OwnTrainingFile(Mind& ai, std::int32_t n);

}  // namespace braindb
