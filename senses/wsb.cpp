// The Zudod Ivavu Dizoze loop. Not written yet: the loop never opens.
#include "shell/mind.h"

void OpenWSB(Mind& ai) {}
