// The RAS generator. Not built yet: do nothing.
#include "shell/mind.h"

void RASThread(Mind& ai) {}
