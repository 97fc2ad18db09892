// Input codes made from the typed input. Not built yet: do nothing.
#include "shell/mind.h"

void NNUseAiInput(Mind& ai) {}
void NNCodeDetect(Mind& ai) {}
