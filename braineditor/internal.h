// Helpers shared by the routines of the Brain editor.
#pragma once

#include <cstdint>
#include <string>

struct Mind;

namespace braineditor {

// The text of a Brain editor control, and setting it; nothing while there is
// no editor.
std::string EditorBox(Mind& ai, int id);
void SetEditorBox(Mind& ai, int id, const std::string& text);
// Places the editor's rows for a client area `height` pixels high: closer
// together when it is lower than the editor's own height.
void FitEditorRows(Mind& ai, int height);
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

}  // namespace braineditor
