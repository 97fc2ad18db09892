// Placing and drawing the image window. Not written yet: nothing is drawn.
#include "shell/mind.h"

void RedrawImageWindow(Mind& ai) {}

void PlaceImageWindow(Mind& ai) {}
