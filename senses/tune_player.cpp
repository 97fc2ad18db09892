// The tune player. Not built yet: does nothing.
#include "shell/mind.h"

void PlayTune(Mind& ai, const std::string& tune) {}
