// The keyword runner of the keyword tags. Not built yet: does nothing.
#include "shell/mind.h"

void NNEKeyword(Mind& ai) {}
