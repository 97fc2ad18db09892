// The Zudod Ivavu Dizoze loop. Not written yet: the loop never opens.
#include "mind/mind.h"
#include "senses/senses.h"

void OpenWSB(Mind& ai) {}
