// The input filter. Not built yet: do nothing.
#include "shell/mind.h"

void InputFiltre(Mind& ai) {}
