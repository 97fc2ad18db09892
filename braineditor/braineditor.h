// Routines of the Brain editor: the window that shows and edits one cell at a time.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct Mind;

// Control ids of the editor's tag program box and field 11 box.
inline constexpr int kEditorTagProgramBox = 228;
inline constexpr int kEditorField11Box = 251;
// Builds the editor window NNEDialog, hidden (a window already there is
// replaced), and shows the last cell.
void BrainEditorWindow(Mind& ai);
// Reads cell BrainEditorCell and shows it in the editor.
void ShowCell(Mind& ai);
// Stores the editor's boxes into cell BrainEditorCell: the fields the editor
// does not show keep their stored values; a cell past the end starts empty
// and becomes the last cell.
void StoreCell(Mind& ai);
// Fills the lists of the keyword box and the field 11 box from
// "data\field5keywords.txt" and "data\field11keywords.txt".
void LoadFieldKeywordLists(Mind& ai);
// The editor window's handler.
std::intptr_t NNEDialog_handler(Mind& ai, plat::WindowId w, const plat::Event& e);
// ADD: a new cell at the end from the editor's boxes and the word beside ADD.
void NNEAddCell(Mind& ai);
// FIND: the next cell whose chosen field matches the text beside FIND.
void FindInField(Mind& ai);

// Called by the sort as well.
// Empties the editor's boxes.
void NNEClearFields(Mind& ai);
// Shows BrainEditorCell in the editor again (its fields and training text).
void NNEGoToCell(Mind& ai);
// Appends the editor's input and output code boxes as one pair to its
// training text.
void NNEAddCodeLine(Mind& ai);
