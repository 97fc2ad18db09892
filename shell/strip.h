// The full display's status strip printed again after the window's surface
// was painted anew (a resize, a settings save).
#pragma once

struct Mind;

// Prints the pass counter on the full display's strip, without counting.
void PrintPassCounter(Mind& ai);
// Prints the full display's strip text and pass counter again as the last
// pass left them.
void RedrawStrip(Mind& ai);
