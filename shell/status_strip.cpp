// The status strip and the tooltips popup. Not written yet: nothing is drawn.
#include "shell/mind.h"

void StatusStrip(Mind& ai) {}

void TooltipsWindow(Mind& ai) {}

void TooltipStep(Mind& ai, int x, int y, bool fromClick) {}
