// Digital outputs of the experiment board. Not built yet: do nothing.
#include "shell/mind.h"

void ClearDigitalChannel(Mind& ai, std::int32_t channel) {}
