// The output filter. Not built yet: do nothing.
#include "shell/mind.h"

void OutputFiltre(Mind& ai, const std::string& mode) {}
