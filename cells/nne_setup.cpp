// The start-up check of the default training file. Not written yet: nothing is checked.
#include "shell/mind.h"

void NNESetup(Mind& ai) {}
