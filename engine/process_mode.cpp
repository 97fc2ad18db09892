// The process mode of system cell 832. Not written yet: the mode stays as it is.
#include "shell/mind.h"

void ResetProcessMode(Mind& ai) {}
