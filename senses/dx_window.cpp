// The DX image window. Not written yet: the window is never opened.
#include "shell/mind.h"

void OpenDXWindow(Mind& ai) {}

void ReleaseDXScreen(Mind& ai) {}
