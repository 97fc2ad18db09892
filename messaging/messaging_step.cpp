// The messaging driver's step. Not built yet: do nothing.
#include "shell/mind.h"

void DoUDP(Mind& ai) {}

void RecvIt(Mind& ai) {}
