// The status strip of the main window. Not built yet: do nothing.
#include "shell/mind.h"

void StatusStrip(Mind& ai) {}
