// The DX image window. Not written yet: the window is never opened.
#include "mind/mind.h"
#include "senses/senses.h"

void OpenDXWindow(Mind& ai) {}

void ReleaseDXScreen(Mind& ai) {}
