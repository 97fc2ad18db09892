// The "Nural Network" window. Not written yet: there is no such window.
#include "shell/mind.h"

void NNWindowCreate(Mind& ai) {}
