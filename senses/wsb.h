// The Zudod Ivavu Dizoze loop's own routines (senses/wsb.cpp); OpenWSB,
// which opens it, is in senses/senses.h.
#pragma once

#include <cstdint>

struct Mind;

// The loop: samples, draws its chart into the DX screen and turns the
// signal into words, letting the window messages run once per sample, until
// WSBClose is 1 (or the run ends).
void WSBSub01(Mind& ai);
// Cell 908's field 1 as WSBCodeMode (0 or anything else: 3 letters and
// words, 1: 1 average codes, 2: 4 sweep codes) and field 2 as WSBUseInput1.
void WSBMode(Mind& ai);
// Stores the code word of the TF staging as a new sensor word cell whose
// field 7 is the word of the next ordinary word cell from the scan start in
// cell 908's field 7; moves that start past the cell used.
void NewWSBWord(Mind& ai);

// The loop's frame: it waits this long from one present to the next.
inline constexpr int kWSBFrameMs = 16;
