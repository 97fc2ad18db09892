// The tune player. Not built yet: does nothing.
#include "mind/mind.h"
#include "senses/senses.h"

void PlayTune(Mind& ai, const std::string& tune) {}
