// Helpers shared by the routines of the conversation engine.
#pragma once

#include <cstdint>
#include <string>

#include "common/common.h"

struct Mind;
struct CellRecord;

namespace engine {

// A whole number as text with its leading blank (" 7", " -3").
inline std::string Num(long long value) { return common::NumText(value); }

// The one record buffer that cell reads fill and cell writes store.
CellRecord& Buffer(Mind& ai);

// Shows "Processing input..." + the stage's name + "...".
void Stage(Mind& ai, const std::string& name);

// The main window's input box: its text ("" without a window), setting it,
// and giving it the keyboard focus.
std::string BoxText(Mind& ai);
void SetBoxText(Mind& ai, const std::string& text);
// A line of the queue or of a fed file put into the empty input box for the
// intake (into a box that holds text it is queued instead). With automatic
// input off nothing takes a line that only stands in the box, so it is taken
// on the next pass as an Enter would take it.
void HandLineToBox(Mind& ai, const std::string& text);
void FocusBox(Mind& ai);

// The local time as hh:mm:ss.
std::string ClockText(Mind& ai);

// The conversation's look-ups over the cells as they were first built: every
// cell read in turn, where the routines visit only the cells their indexes
// name. Kept as the measure the indexed routes must agree with.
void TransInputUsingTFEveryCell(Mind& ai);
void DisectInputEveryCell(Mind& ai);
std::string SentenceTypeEveryCell(Mind& ai, const std::string& text, const std::string& caller);

}  // namespace engine
