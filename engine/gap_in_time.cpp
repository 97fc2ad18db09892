// The gap in time between inputs. Not built yet: do nothing.
#include "shell/mind.h"

void GapInTime(Mind& ai) {}
